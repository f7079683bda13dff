// java-tokdump: a test tool. It is velmor-java (same options, same sources)
// whose parse step prints the token stream of yylex instead of parsing it,
// one token per line:
//
//   FILE:LINE:COLUMN CODE NAME [TEXT] [=VALUE]
//
// NAME is the grammar's token name, the character itself in quotes, EOF for
// the end of input, and nothing for the code 400; TEXT is the text of an
// identifier or keyword; VALUE the scanner's value of a number or character
// literal. FILE is relative to the current directory when it lies below it.
// Messages appear where they are reported, among the tokens. It links the
// recording writer, so it writes no database.
#include "seams.h"
#include "token.h"
#include "token_codes.h"
#include "token_dump.h"
#include "yylex.h"

namespace {

using namespace jv;

void print_token(const TokenRecord& t) {
  tokdump::DumpLine line;
  tokdump::begin_line(line, t.pos.file, lx_file_name(t.pos.file), t.pos.line, t.pos.column, t.code);
  if (t.code != TK_NONE)
    line.add_name(java_token_name(t.code), t.code);
  else
    line.length--;  // the code alone, without the blank before a name
  if (t.text[0] && t.code != TK_NONE && (t.code == IDENTIFIER || t.code == LAMBDAIDENTIFIER || t.code > CHAR_LITERAL)) {
    line.add(' ');
    line.add(t.text);
  }
  if (t.has_value) {
    line.add(' ', '=');
    line.add_number(t.value);
  }
  line.finish();
}

// java-tokdump takes in no semantic routines and no class search: an
// invocation starts without built-in classes, the class path is not kept,
// no class is found or read, and no type is visible to the token layer.
void no_semantics() {}
void no_classpath(const char*) {}
int no_type_in_scope(defn*) { return 0; }
int no_class_list(defn*, nameSeq*, SourcePos, PoolList** out) {
  if (out != nullptr) *out = nullptr;
  return 0;
}
PoolList* no_imports() { return nullptr; }
defn* no_class_file(const char*, int) { return nullptr; }
void no_jar_file(const char*) {}

int dump_tokens() {
  for (;;) {
    int code = yylex();
    print_token(lx_token);
    if (code <= 0) break;
  }
  return 0;
}

struct InstallDump {
  InstallDump() {
    tokdump::start();
    java_seams.yyparse = dump_tokens;
    java_seams.sem_parse_init = no_semantics;
    java_seams.javInitBuiltins = no_semantics;
    java_seams.javAddClasspath = no_classpath;
    java_seams.javClearIgnoreImports = no_semantics;
    java_seams.semTypeInScope = no_type_in_scope;
    java_seams.javFindClassList = no_class_list;
    java_seams.javDetermineJavaImports = no_imports;
    java_seams.javDetermineStaticImports = no_semantics;
    java_seams.javAnalyzeClassFile = no_class_file;
    java_seams.javAnalyzeJarFile = no_jar_file;
  }
} install_dump;

}  // namespace
