# Included by the project's CMakeLists.txt; tests/install/sqlite-hook-check.sh
# configures it alone, in a project of its own, against a SQLite without the hook.
# The engine Qt's driver uses, for its pre-update hook (startup/SetChangeWatch).
find_package(SQLite3 REQUIRED)
# The hook is built into SQLite only on request (SQLITE_ENABLE_PREUPDATE_HOOK;
# Debian's libsqlite3-0 has it). The program looks it up when it runs, and
# where it is missing an Open reads every table through Qt before and after
# each of its rules, which costs time, not correctness: said here.
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)
cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_LIBRARIES SQLite::SQLite3)
set(CMAKE_REQUIRED_DEFINITIONS -DSQLITE_ENABLE_PREUPDATE_HOOK)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles([=[
#include <sqlite3.h>
int main()
{
    sqlite3_value* v = nullptr;
    return sqlite3_preupdate_hook(nullptr, nullptr, nullptr) != nullptr || sqlite3_preupdate_count(nullptr) ||
           sqlite3_preupdate_old(nullptr, 0, &v) || sqlite3_preupdate_new(nullptr, 0, &v);
}
]=] QMB_SQLITE_HAS_PREUPDATE_HOOK)
cmake_pop_check_state()
if(NOT QMB_SQLITE_HAS_PREUPDATE_HOOK)
  message(WARNING "The SQLite found (${SQLite3_LIBRARIES}, ${SQLite3_VERSION}) has no pre-update hook "
                  "(sqlite3_preupdate_hook; SQLite builds it with SQLITE_ENABLE_PREUPDATE_HOOK, as Debian's "
                  "libsqlite3-dev does): the program builds, and an Open reads every table of the set through Qt "
                  "to see what its rules change, which takes longer.")
endif()
