// The parser joins the program: the driver's parse step, its start and its
// syntax report, and the token layer's questions about the parser's state.
// (The database writer's questions are answered by parser_join_writer.cpp,
// which only a program with the real writer takes in.)
#include "declarations.h"
#include "directives.h"
#include "frontend_seams.h"
#include "lexer_hooks.h"
#include "parser.h"
#include "scanner.h"
#include "token_layer.h"

namespace {

int function_open() { return in_param_list != 0 || cur_function != nullptr; }
defn* current_function() { return cur_function; }
// A replayed body or a function-start marker begins: the parser's current
// token value names the function.
void function_start(defn* function) { yylval.tok.def = function; }
// The directives' questions: the class whose body includes a file, the
// function that a #byte variable belongs to, the compilation's int type.
defn* current_class() { return sem_cur_class; }
typedecl* int_type() { return type_int; }

struct JoinParser {
  JoinParser() {
    nolk_seams.parse_init = sem_parse_init;
    nolk_seams.parse = yy_parse_input;
    nolk_seams.report_syntax_error = yyerror;
    nolk_seams.reset_template_state = sem_reset_template_state;
    dir_hooks.current_class = current_class;
    dir_hooks.current_function = current_function;
    dir_hooks.int_type = int_type;
    lx_hooks.function_open = function_open;
    lx_scanner_hooks.determine_identifier = DetermineIdentifier;
    lx_scanner_hooks.reconsider_token = reconsiderToken;
    lx_scanner_hooks.current_function = current_function;
    lx_scanner_hooks.function_start = function_start;
  }
} join_parser;

}  // namespace
