#if __has_include(<windows.h>)
#include <windows.h>  // The ODBC headers take their basic types from it.
#endif
#include <sql.h>
#include <sqlext.h>

#include "debug-interface/chip/database.h"

namespace kelmora::mendo {
namespace {

using TextBuffer = std::array<char, 512>;

SQLCHAR* Characters(const char* text) {
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text));
}

SQLSMALLINT RoomOf(const TextBuffer& buffer) {
    return static_cast<SQLSMALLINT>(buffer.size());
}

class Handle {
public:
    Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &handle_))) throw DatabaseError("No ODBC handle");
    }
    ~Handle() {
        if (type_ == SQL_HANDLE_DBC) SQLDisconnect(handle_);
        SQLFreeHandle(type_, handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    [[nodiscard]] SQLHANDLE Get() const { return handle_; }

    /// Throws on failure. False when there is no more data.
    bool Check(SQLRETURN result) const {
        if (result == SQL_NO_DATA) return false;
        if (SQL_SUCCEEDED(result)) return true;
        TextBuffer state{};
        TextBuffer message{};
        SQLGetDiagRec(type_, handle_, 1, Characters(state.data()), nullptr, Characters(message.data()), RoomOf(message),
                      nullptr);
        throw DatabaseError(message.data());
    }

private:
    SQLSMALLINT type_;
    SQLHANDLE handle_ = nullptr;
};

/// A value that could end its attribute goes in braces.
std::string Attribute(const std::string& key, const std::string& value, bool braced = false) {
    if (!braced && value.find_first_of(";{}") == std::string::npos) return key + "=" + value + ";";
    std::string quoted;
    for (const char c : value) quoted.append(c == '}' ? 2 : 1, c);
    return key + "={" + quoted + "};";
}

std::string ColumnName(const Handle& statement, SQLUSMALLINT column) {
    TextBuffer name{};
    SQLSMALLINT length = 0;
    statement.Check(
        SQLColAttribute(statement.Get(), column, SQL_DESC_NAME, name.data(), RoomOf(name), &length, nullptr));
    return name.data();
}

std::string ColumnText(const Handle& statement, SQLUSMALLINT column) {
    std::string text;
    for (;;) {
        TextBuffer piece{};
        SQLLEN left = 0;
        const SQLRETURN result = SQLGetData(statement.Get(), column, SQL_C_CHAR, piece.data(), RoomOf(piece), &left);
        if (!statement.Check(result) || left == SQL_NULL_DATA) return text;
        text += piece.data();
        if (result == SQL_SUCCESS) return text;
    }
}

class OdbcDatabase final : public Database {
public:
    OdbcDatabase(const platform::Path& file, const Settings& settings) {
        // Drivers differ in what they call the file, and some would create a missing one.
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(file, ignored)) throw DatabaseError("There is no such file");
        const std::string path = platform::PathToText(file);
        // A driver's name such as "X Driver (*.mdb)" holds characters that the connection syntax reserves.
        const std::string attributes = Attribute("DRIVER", settings.odbcDriver, true) + Attribute("DBQ", path)
            + Attribute("Database", path) + "Exclusive=1;ReadOnly=1;" + Attribute("PWD", settings.databasePassword);

        environment_.Check(
            SQLSetEnvAttr(environment_.Get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
        connection_ = std::make_unique<Handle>(SQL_HANDLE_DBC, environment_.Get());
        connection_->Check(SQLDriverConnect(connection_->Get(), nullptr, Characters(attributes.c_str()), SQL_NTS,
                                            nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));

        // A driver may leave the file alone until it is asked something.
        const Handle tables(SQL_HANDLE_STMT, connection_->Get());
        tables.Check(SQLTables(tables.Get(), nullptr, 0, nullptr, 0, Characters("%"), SQL_NTS, nullptr, 0));
        if (!tables.Check(SQLFetch(tables.Get()))) throw DatabaseError("The file holds no table");
    }

    std::vector<Row> Query(const char* sql, const std::vector<Value>& values) override {
        const Handle statement(SQL_HANDLE_STMT, connection_->Get());
        statement.Check(SQLPrepare(statement.Get(), Characters(sql), SQL_NTS));
        SQLUSMALLINT place = 0;
        SQLLEN terminated = SQL_NTS;
        for (const Value& value : values) {
            const auto* text = std::get_if<std::string>(&value);
            statement.Check(text ? SQLBindParameter(statement.Get(), ++place, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                                    text->size() + 1, 0, Characters(text->c_str()), 0, &terminated)
                                 : SQLBindParameter(statement.Get(), ++place, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER,
                                                    0, 0, const_cast<uint32_t*>(&std::get<uint32_t>(value)), 0,
                                                    nullptr));
        }
        statement.Check(SQLExecute(statement.Get()));

        SQLSMALLINT count = 0;
        statement.Check(SQLNumResultCols(statement.Get(), &count));
        std::vector<Row> rows;
        while (statement.Check(SQLFetch(statement.Get()))) {
            Row& row = rows.emplace_back();
            for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
                row.columns.emplace_back(ColumnName(statement, i), ColumnText(statement, i));
            }
        }
        return rows;
    }

private:
    Handle environment_{SQL_HANDLE_ENV, nullptr};
    std::unique_ptr<Handle> connection_;
};

}  // namespace

std::unique_ptr<Database> OpenOdbcDatabase(const platform::Path& file, const Settings& settings) {
    return std::make_unique<OdbcDatabase>(file, settings);
}

}  // namespace kelmora::mendo
