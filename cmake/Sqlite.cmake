# SQLite, compiled in from the one-file source that scripts/sqlite-amalgamation.sh makes out of
# Debian's source package of the version pinned in scripts/sqlite-version. Built here rather than
# taken as the system library for one setting: the parser's stack grows as a statement needs
# (YYSTACKDEPTH=0) instead of stopping at 100 entries, so that deep nesting of subqueries, CASE
# expressions, inline views and calls that the Oracle server runs parses here too. The other
# settings are those Debian builds its library with (configure's findings in sqlite_cfg.h and the
# compile-time options of its package), less extension loading; the statement depth limits stay
# SQLite's defaults. Targets link it as SQLite::SQLite3.
file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/sqlite-version BM_SQLITE_VERSION LIMIT_COUNT 1)
set(BM_SQLITE_DIR "/usr/local/src/localdb-sqlite-${BM_SQLITE_VERSION}" CACHE PATH
    "Folder of the SQLite amalgamation (sqlite3.c, sqlite3.h, sqlite_cfg.h)")
foreach(file sqlite3.c sqlite3.h sqlite_cfg.h)
  if(NOT EXISTS ${BM_SQLITE_DIR}/${file})
    message(FATAL_ERROR "No ${file} of SQLite ${BM_SQLITE_VERSION} in ${BM_SQLITE_DIR}: "
                        "run scripts/install-deps.sh (or scripts/sqlite-amalgamation.sh)")
  endif()
endforeach()

add_library(bm_sqlite STATIC ${BM_SQLITE_DIR}/sqlite3.c)
target_include_directories(bm_sqlite SYSTEM PUBLIC ${BM_SQLITE_DIR})
target_compile_definitions(bm_sqlite PRIVATE
  _HAVE_SQLITE_CONFIG_H
  NDEBUG
  YYSTACKDEPTH=0
  SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_THREADSAFE=1
  SQLITE_ENABLE_MATH_FUNCTIONS
  SQLITE_SECURE_DELETE
  SQLITE_ENABLE_COLUMN_METADATA
  SQLITE_SOUNDEX=1
  SQLITE_ENABLE_UNLOCK_NOTIFY
  SQLITE_OMIT_LOOKASIDE=1
  SQLITE_ALLOW_ROWID_IN_VIEW
  SQLITE_ENABLE_UPDATE_DELETE_LIMIT=1
  SQLITE_ENABLE_JSON1
  SQLITE_LIKE_DOESNT_MATCH_BLOBS
  SQLITE_USE_URI=1
  SQLITE_MAX_SCHEMA_RETRY=25
  SQLITE_MAX_VARIABLE_NUMBER=250000)
# Compiled as Debian compiles it, whatever the build type; line tables only (a backtrace names
# the line), since its full debug information is large and never stepped through here.
target_compile_options(bm_sqlite PRIVATE -O2 -fno-strict-aliasing -g1 -w)
set_target_properties(bm_sqlite PROPERTIES POSITION_INDEPENDENT_CODE ON UNITY_BUILD OFF
                                           C_VISIBILITY_PRESET hidden)
target_link_libraries(bm_sqlite PUBLIC Threads::Threads m)
add_library(SQLite::SQLite3 ALIAS bm_sqlite)
