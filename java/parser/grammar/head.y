/* The Java grammar: declarations. The productions follow, one file per
   group of rules, joined in the order of parts.list. No precedences: every
   binary operator sits at one level and groups from the left, and the
   dangling else is shifted, as the generator settles its conflicts. */
%{
#include <array>

#include "brace_recovery.h"
#include "grammar_support.h"

/* The generated driver is wrapped: yyparse publishes and withdraws the
   stack addresses and turns the stop for an on-demand import into -1. The
   generator's own reports go through the parser's error hook, which names
   the method of a replayed body that exhausts the stacks. */
#define yyparse yy_parse_tables
#define yyerror yy_parser_error
/* The parser reads its tokens through the error recovery's filter (in the
   epilogue); its syntax errors plan that recovery (parser_frame.cpp). */
#define yylex yy_parser_lex
int yy_parser_lex();
void yy_begin_recovery();
#define YYINITDEPTH 200
#define YYMAXDEPTH 2000
/* The lookahead, its value and the error count are the token layer's
   globals (yylex.h, parser.h): the generated definitions define them. */
#define yylval jv::yylval
#define yychar jv::yychar
#define yynerrs jv::yynerrs
%}

%define api.value.type {jv::YYSTYPE_JAVA}
/* The generated token enumeration keeps out of the way of token_codes.h. */
%define api.token.prefix {YYTOKEN_}
%token-table
%start CompilationUnit
/* Every parse starts with its own count of syntax errors (the skeleton
   leaves the global count as the previous parse left it), publishes its
   stacks to the token layer's look-back and has nothing to recover from. */
%initial-action { yynerrs = 0; yy_publish_stacks(&yyss, &yyssp, &yyvsp); yy_begin_recovery(); }

/* The named tokens with their codes from java/base/token_codes.h (checked
   in the epilogue), without aliases: the token layer asks for them by name. */
%token IDENTIFIER 258
%token INT_CONSTANT 259
%token FLOAT_CONSTANT 260
%token STRING_LITERAL 261
%token CHAR_LITERAL 262
%token tkNULL 263
%token tkTRUE 264
%token tkFALSE 265
%token INC_OP 266
%token DEC_OP 267
%token LEFT_OP 268
%token RIGHT_OP 269
%token LE_OP 270
%token GE_OP 271
%token EQ_OP 272
%token NE_OP 273
%token AND_OP 274
%token OR_OP 275
%token RSIGN_OP 276
%token MUL_ASSIGN 277
%token DIV_ASSIGN 278
%token MOD_ASSIGN 279
%token ADD_ASSIGN 280
%token SUB_ASSIGN 281
%token LEFT_ASSIGN 282
%token RIGHT_ASSIGN 283
%token AND_ASSIGN 284
%token XOR_ASSIGN 285
%token OR_ASSIGN 286
%token RSIGN_ASSIGN 287
%token PTR_OP 288
%token ABSTRACT 289
%token ASSERT 290
%token BYTE 291
%token BOOLEAN 292
%token BREAK 293
%token CASE 294
%token CATCH 295
%token CHAR 296
%token CLASS 297
%token CONTINUE 298
%token DEFAULT 299
%token DO 300
%token DOUBLE 301
%token ELSE 302
%token ENUM 303
%token EXTENDS 304
%token FINAL 305
%token FINALLY 306
%token FLOAT 307
%token FOR 308
%token IF 309
%token INTERFACE 310
%token IMPLEMENTS 311
%token IMPORT 312
%token INSTANCEOF 313
%token INT 314
%token LONG 315
%token NATIVE 316
%token NEW 317
%token PACKAGE 318
%token PRIVATE 319
%token PROTECTED 320
%token PUBLIC 321
%token RETURN 322
%token SHORT 323
%token STATIC 324
%token STRICTFP 325
%token SUPER 326
%token SWITCH 327
%token SYNCHRONIZED 328
%token THIS 329
%token THROW 330
%token THROWS 331
%token TRANSIENT 332
%token TRY 333
%token VOID 334
%token VOLATILE 335
%token WHILE 336
%token BRACKETS 337
%token SPECIAL_TOKEN 338
%token SPECIAL_TOKEN2 339
%token SPECIAL_TOKEN3 340
%token SPECIAL_TOKEN4 341
%token SPECIAL_TOKEN5 342
%token GENERIC_OPEN 343
%token ELIPSIS 344
%token LAMBDAIDENTIFIER 345
%token LAMBDAOPEN 346

%%
