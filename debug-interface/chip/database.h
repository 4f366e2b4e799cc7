#pragma once

#include <memory>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include "debug-interface/settings/settings.h"

namespace kelmora::mendo {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One row of a result. Case does not count in a column's name, and a missing column throws DatabaseError.
struct Row {
    std::vector<std::pair<std::string, std::string>> columns;

    /// Empty for null.
    [[nodiscard]] const std::string& Text(std::string_view name) const;
    /// 0 for null. A negative number gives its 32-bit pattern, since Jet has no unsigned type.
    [[nodiscard]] uint32_t Number(std::string_view name) const;
};

/// A database that is open for reading. Every failure throws DatabaseError.
class Database {
public:
    using Value = std::variant<uint32_t, std::string>;

    virtual ~Database() = default;

    /// `values` are bound to the question marks of `sql`, in order.
    virtual std::vector<Row> Query(const char* sql, const std::vector<Value>& values) = 0;
};

[[nodiscard]] std::unique_ptr<Database> OpenSqlCipherDatabase(const platform::Path& file, const Settings& settings);
[[nodiscard]] std::unique_ptr<Database> OpenOdbcDatabase(const platform::Path& file, const Settings& settings);

/// With the engine that the build has chosen.
[[nodiscard]] std::unique_ptr<Database> OpenDatabase(const platform::Path& file, const Settings& settings);

}  // namespace kelmora::mendo
