#pragma once

#include <mysql.h>

// The MySQL client library (MariaDB Connector/C), reached through the functions the program
// uses. The library is not linked to the program: the MySQL driver brings it into the process
// when the connection is first made (after the main window is on screen), and the program
// finds it there, so the start does not pay for loading it and its TLS libraries.
namespace ClientLibrary {

struct Api {
    decltype(&::mysql_affected_rows) affected_rows;
    decltype(&::mysql_errno) errno_;
    decltype(&::mysql_error) error;
    decltype(&::mysql_fetch_fields) fetch_fields;
    decltype(&::mysql_fetch_row) fetch_row;
    decltype(&::mysql_field_count) field_count;
    decltype(&::mysql_free_result) free_result;
    decltype(&::mysql_get_socket) get_socket;
    decltype(&::mysql_insert_id) insert_id;
    decltype(&::mysql_more_results) more_results;
    decltype(&::mysql_next_result) next_result;
    decltype(&::mysql_num_fields) num_fields;
    decltype(&::mysql_num_rows) num_rows;
    decltype(&::mysql_real_escape_string) real_escape_string;
    decltype(&::mysql_real_query) real_query;
    decltype(&::mysql_store_result) store_result;
    decltype(&::mysql_thread_id) thread_id;
};

// Loads the library on first use; throws DbError naming it when it or a function is missing.
const Api& api();

} // namespace ClientLibrary
