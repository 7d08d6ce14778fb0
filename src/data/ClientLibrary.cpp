#include "ClientLibrary.h"

#include "DbError.h"

#include <dlfcn.h>

namespace ClientLibrary {

namespace {

    // The library the MySQL driver of Qt is built against (Debian's libmariadb3).
    constexpr const char* libraryName = "libmariadb.so.3";

    struct Loaded {
        Api api {};
        QString error;
    };

    Loaded load()
    {
        Loaded loaded;
        void* handle = dlopen(libraryName, RTLD_NOW | RTLD_GLOBAL);
        if (!handle) {
            loaded.error = QStringLiteral("The MySQL client library cannot be loaded: %1")
                               .arg(QString::fromLocal8Bit(dlerror()));
            return loaded;
        }
        auto find = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                dlsym(handle, name));
            if (!function && loaded.error.isEmpty())
                loaded.error = QStringLiteral("The MySQL client library %1 has no %2")
                                   .arg(QLatin1String(libraryName), QLatin1String(name));
        };
        Api& a = loaded.api;
        find(a.affected_rows, "mysql_affected_rows");
        find(a.errno_, "mysql_errno");
        find(a.error, "mysql_error");
        find(a.fetch_fields, "mysql_fetch_fields");
        find(a.fetch_row, "mysql_fetch_row");
        find(a.field_count, "mysql_field_count");
        find(a.free_result, "mysql_free_result");
        find(a.get_socket, "mysql_get_socket");
        find(a.insert_id, "mysql_insert_id");
        find(a.more_results, "mysql_more_results");
        find(a.next_result, "mysql_next_result");
        find(a.num_fields, "mysql_num_fields");
        find(a.num_rows, "mysql_num_rows");
        find(a.real_escape_string, "mysql_real_escape_string");
        find(a.real_query, "mysql_real_query");
        find(a.store_result, "mysql_store_result");
        find(a.thread_id, "mysql_thread_id");
        return loaded;
    }

} // namespace

const Api& api()
{
    static const Loaded loaded = load();
    if (!loaded.error.isEmpty())
        throw DbError(loaded.error);
    return loaded.api;
}

} // namespace ClientLibrary
