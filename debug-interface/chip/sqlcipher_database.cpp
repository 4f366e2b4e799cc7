#include <sqlcipher/sqlite3.h>

#include "debug-interface/chip/database.h"
#include "platform/text.h"

namespace kelmora::mendo {
namespace {

class SqlCipherDatabase final : public Database {
public:
    SqlCipherDatabase(const platform::Path& file, const std::string& password) {
        sqlite3* opened = nullptr;
        const int result = sqlite3_open_v2(platform::PathToText(file).c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
        connection_.reset(opened);
        Expect(result, SQLITE_OK);
        if (!password.empty())
            Expect(sqlite3_key(opened, password.data(), static_cast<int>(password.size())), SQLITE_OK);

        // A wrong password or a damaged page shows only when something is read.
        const auto check = SqlCipherDatabase::Query("PRAGMA quick_check", {});
        if (check.size() != 1 || check[0].columns.at(0).second != "ok") throw DatabaseError("The file is damaged");
        if (SqlCipherDatabase::Query("select name from sqlite_master", {}).empty())
            throw DatabaseError("The file is empty");
    }

    std::vector<Row> Query(const char* sql, const std::vector<Value>& values) override {
        sqlite3_stmt* statement = nullptr;
        Expect(sqlite3_prepare_v2(connection_.get(), sql, -1, &statement, nullptr), SQLITE_OK);
        const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> owner(statement, sqlite3_finalize);

        int place = 0;
        for (const Value& value : values) {
            const auto* text = std::get_if<std::string>(&value);
            Expect(text ? sqlite3_bind_text(statement, ++place, text->c_str(), -1, SQLITE_STATIC)
                        : sqlite3_bind_int64(statement, ++place, std::get<uint32_t>(value)),
                   SQLITE_OK);
        }

        std::vector<Row> rows;
        int step = 0;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            Row& row = rows.emplace_back();
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                row.columns.emplace_back(TextOf(sqlite3_column_name(statement, i)),
                                         TextOf(reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
            }
        }
        Expect(step, SQLITE_DONE);
        return rows;
    }

private:
    void Expect(int result, int expected) const {
        if (result != expected) throw DatabaseError(sqlite3_errmsg(connection_.get()));
    }

    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> connection_{nullptr, sqlite3_close};
};

}  // namespace

std::unique_ptr<Database> OpenSqlCipherDatabase(const platform::Path& file, const Settings& settings) {
    return std::make_unique<SqlCipherDatabase>(file, settings.databasePassword);
}

}  // namespace kelmora::mendo
