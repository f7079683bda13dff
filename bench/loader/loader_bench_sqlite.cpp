// Loader benchmark, SQLite side: loads the same facts from the CSV files into
// an in-memory SQLite database and reports load time and peak memory.
//
//   loader_bench_sqlite DIR
//
// Each CSV file is read here, line by line, and inserted with prepared
// statements inside one transaction. Entities have a unique index on their
// name, and the ends of calls and includes are looked up by name, as the
// loader looks them up; a name met before its definition gets a placeholder
// row that the definition completes.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench_data.h"

namespace {

// The one connection of the program, opened by main and used by the helpers below, which therefore
// work only between sqlite3_open and sqlite3_close.
sqlite3* db;

// Three codes count as success: SQLITE_OK from open, exec and prepare, SQLITE_DONE from a finished
// insert, and SQLITE_ROW from a step that yields a row. With another code the process ends with
// status 1, so callers need no error path.
void check(int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

void exec(const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), sql); }

sqlite3_stmt* prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), sql);
  return s;
}

// Prepared once in main after BEGIN and finalized before COMMIT; idOf, define and the row
// callbacks may run only in between. Each use binds, steps and resets, which leaves the statement
// ready for the next row.
sqlite3_stmt* findStmt;
sqlite3_stmt* placeholderStmt;
sqlite3_stmt* defineStmt;
sqlite3_stmt* callStmt;
sqlite3_stmt* includeStmt;

// SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so the string must stay
// alive and unchanged until the statement has been stepped.
void bindText(sqlite3_stmt* s, int i, const std::string& t) {
  sqlite3_bind_text(s, i, t.data(), int(t.size()), SQLITE_STATIC);
}

// The entity of that name, made as a placeholder when unknown.
sqlite3_int64 idOf(const std::string& name) {
  bindText(findStmt, 1, name);
  // 0 can stand for "not found" because the ids SQLite assigns in this table start at 1.
  sqlite3_int64 id = 0;
  if (sqlite3_step(findStmt) == SQLITE_ROW) id = sqlite3_column_int64(findStmt, 0);
  sqlite3_reset(findStmt);
  if (id) return id;
  bindText(placeholderStmt, 1, name);
  check(sqlite3_step(placeholderStmt), "placeholder");
  sqlite3_reset(placeholderStmt);
  // Read right after the placeholder insert, since a later insert on this connection would change
  // it. The new row has only a name; kind, container and line stay NULL until define fills them.
  return sqlite3_last_insert_rowid(db);
}

// Inserts the entity or, when a placeholder already has the name, updates that row in place. The
// id does not change, so calls, includes and containers that already refer to it stay valid. An
// empty container is stored as 0, an id no entity has.
void define(const std::string& name, int kind, const std::string& container, int line) {
  sqlite3_int64 containerId = container.empty() ? 0 : idOf(container);
  bindText(defineStmt, 1, name);
  sqlite3_bind_int(defineStmt, 2, kind);
  sqlite3_bind_int64(defineStmt, 3, containerId);
  sqlite3_bind_int(defineStmt, 4, line);
  check(sqlite3_step(defineStmt), "define");
  sqlite3_reset(defineStmt);
}

// Splits a CSV line (no quoting: names hold no commas).
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t comma = line.find(',', start);
    // For "f1,,3" the commas are at 2 and 3, which gives "f1", "" and "3". Empty fields are kept,
    // so positions stay fixed, and an empty line still gives one empty field.
    out.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

template <typename Row>
long eachRow(const std::string& path, Row row) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(1);
  }
  long n = 0;
  // The temporary vector lives until row returns, so text bound from its fields is still valid
  // when the callback steps its statement. The count is of lines read, not of entities made.
  for (std::string line; std::getline(in, line); ++n) row(fields(line));
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: loader_bench_sqlite DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  check(sqlite3_open(":memory:", &db), "open");
  // Without a rollback journal a failed change cannot be undone, which fits a load that exits at
  // its first error.
  exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
  // The indexes exist before the clock starts, so the measured load pays for keeping them up to
  // date on each insert.
  exec("CREATE TABLE entity(id INTEGER PRIMARY KEY, name TEXT NOT NULL, kind INTEGER, container INTEGER, line INTEGER);"
       "CREATE UNIQUE INDEX entity_name ON entity(name);"
       "CREATE TABLE call(caller INTEGER NOT NULL, callee INTEGER NOT NULL, pos TEXT);"
       "CREATE INDEX call_caller ON call(caller); CREATE INDEX call_callee ON call(callee);"
       "CREATE TABLE include(file INTEGER NOT NULL, included INTEGER NOT NULL, line INTEGER);"
       "CREATE INDEX include_file ON include(file); CREATE INDEX include_included ON include(included);");
  double before = benchPeakRssMiB();

  double start = benchNow();
  exec("BEGIN");
  findStmt = prepare("SELECT id FROM entity WHERE name = ?1");
  placeholderStmt = prepare("INSERT INTO entity(name) VALUES(?1)");
  defineStmt = prepare(
      "INSERT INTO entity(name, kind, container, line) VALUES(?1, ?2, ?3, ?4) "
      "ON CONFLICT(name) DO UPDATE SET kind = excluded.kind, container = excluded.container, line = excluded.line");
  callStmt = prepare("INSERT INTO call(caller, callee, pos) VALUES(?1, ?2, ?3)");
  includeStmt = prepare("INSERT INTO include(file, included, line) VALUES(?1, ?2, ?3)");

  long rows = 0;
  // The order of the files does not decide whether names resolve: idOf creates what is missing and
  // define completes it.
  rows += eachRow(dir + "/files.csv", [](const std::vector<std::string>& f) { define(f[0], 1, f[1], 0); });
  rows += eachRow(dir + "/includes.csv", [](const std::vector<std::string>& f) {
    // idOf steps only its own two statements, so it can run while the bindings of includeStmt are
    // half set.
    sqlite3_bind_int64(includeStmt, 1, idOf(f[0]));
    sqlite3_bind_int64(includeStmt, 2, idOf(f[1]));
    sqlite3_bind_int(includeStmt, 3, std::atoi(f[2].c_str()));
    check(sqlite3_step(includeStmt), "include");
    sqlite3_reset(includeStmt);
  });
  rows += eachRow(dir + "/functions.csv",
                  [](const std::vector<std::string>& f) { define(f[0], 2, f[1], std::atoi(f[2].c_str())); });
  rows += eachRow(dir + "/calls.csv", [](const std::vector<std::string>& f) {
    sqlite3_bind_int64(callStmt, 1, idOf(f[0]));
    sqlite3_bind_int64(callStmt, 2, idOf(f[1]));
    bindText(callStmt, 3, f[2]);
    check(sqlite3_step(callStmt), "call");
    sqlite3_reset(callStmt);
  });
  // Finalizing is part of the timed work; it also has to happen before sqlite3_close, which
  // refuses to close a connection with open statements.
  for (sqlite3_stmt* s : {findStmt, placeholderStmt, defineStmt, callStmt, includeStmt}) sqlite3_finalize(s);
  exec("COMMIT");
  double seconds = benchNow() - start;

  sqlite3_stmt* count = prepare("SELECT (SELECT count(*) FROM entity), (SELECT count(*) FROM call), "
                                "(SELECT count(*) FROM include)");
  // The three counts come as one row, and its columns must be read before the statement is
  // finalized below.
  sqlite3_step(count);
  std::printf("sqlite: load_seconds=%.3f peak_rss_mib=%.1f (before load %.1f) rows=%ld entities=%lld calls=%lld "
              "includes=%lld\n",
              seconds, benchPeakRssMiB(), before, rows, sqlite3_column_int64(count, 0), sqlite3_column_int64(count, 1),
              sqlite3_column_int64(count, 2));
  sqlite3_finalize(count);
  sqlite3_close(db);
  return 0;
}
