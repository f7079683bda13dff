/* The C/C++ grammar: declarations. The productions follow, one file per
   group of rules, joined in the order of parts.list. */
%{
#include <cstdio>

#include "brace_recovery.h"
#include "grammar_support.h"

/* The generated driver is wrapped: yyparse publishes and withdraws the
   stack addresses around it. */
#define yyparse yy_parse_tables
/* The parser reads its tokens through the error recovery's filter, and its
   syntax errors plan that recovery (both in the epilogue). */
#define yylex yy_parser_lex
#define yyerror yy_parser_error
int yy_parser_lex();
void yy_parser_error(const char* message);
void yy_begin_recovery();
#define YYINITDEPTH 200
#define YYMAXDEPTH 2000
%}

%token-table
%start file
/* Every parse starts with its own count of syntax errors (the skeleton
   leaves the global count as the previous parse left it) and with nothing
   to recover from. */
%initial-action { yynerrs = 0; yy_publish_stacks(&yyss, &yyssp, &yyvsp); yy_begin_recovery(); }

/* Named tokens with their codes from token_codes.h (checked in the
   epilogue and by the parser tests). */
%token IDENTIFIER 258
%token INT_CONSTANT 259
%token FLOAT_CONSTANT 260
%token STRING_LITERAL 261
%token CHAR_LITERAL 262
%token SIZEOF 263
%token PTR_OP 264
%token INC_OP 265
%token DEC_OP 266
%token LEFT_OP 267
%token RIGHT_OP 268
%token LE_OP 269
%token GE_OP 270
%token EQ_OP 271
%token NE_OP 272
%token AND_OP 273
%token OR_OP 274
%token MUL_ASSIGN 275
%token DIV_ASSIGN 276
%token MOD_ASSIGN 277
%token ADD_ASSIGN 278
%token SUB_ASSIGN 279
%token LEFT_ASSIGN 280
%token RIGHT_ASSIGN 281
%token AND_ASSIGN 282
%token XOR_ASSIGN 283
%token OR_ASSIGN 284
%token TYPE_NAME 285
%token CLASS_NAME 286
%token TYPEDEF 287
%token TKN_EXTERN 288
%token TKN_STATIC 289
%token AUTO 290
%token REGISTER 291
%token TKN_CHAR 292
%token TKN_SHORT 293
%token TKN_INT 294
%token TKN_LONG 295
%token TKN_SIGNED 296
%token TKN_UNSIGNED 297
%token TKN_FLOAT 298
%token TKN_DOUBLE 299
%token TKN_CONST 300
%token TKN_VOLATILE 301
%token TKN_VOID 302
%token STRUCT 303
%token UNION 304
%token ENUM 305
%token ELIPSIS 306
%token CASE 307
%token DEFAULT 308
%token IF 309
%token ELSE 310
%token SWITCH 311
%token WHILE 312
%token DO 313
%token FOR 314
%token GOTO 315
%token CONTINUE 316
%token BREAK 317
%token RETURN 318
%token TKN_BOOL 319
%token CASTOP 320
%token CATCH 321
%token TKN_CLASS 322
%token TKN_DELETE 323
%token EXPLICIT 324
%token FRIEND 325
%token TKN_INLINE 326
%token MUTABLE 327
%token NAMESPACE 328
%token TKN_NEW 329
%token OPERATOR 330
%token OVERLOAD 331
%token PROTECTED 332
%token PRIVATE 333
%token PUBLIC 334
%token TEMPLATE 335
%token TKN_THIS 336
%token THROW 337
%token TRY 338
%token TYPEID 339
%token TKN_TYPENAME 340
%token TKN_USING 341
%token VIRTUAL 342
%token WCHAR_T 343
%token MEMPTR_OP 344
%token SCOPE_OP 345
%token SCOPE_OP_PTR 346
%token INITPAREN 347
%token VARIANT_STRUCT 348
%token VARIANT_UNION 349
%token ALIGN 350
%token TKN_EXPORT 351
%token LOADDS 352
%token SAVEREGS 353
%token TKN_CDECL 354
%token TKN_ENTRY 355
%token TKN_FAR 356
%token FORTRAN 357
%token GLOBALDEF 358
%token GLOBALREF 359
%token GLOBALVAL 360
%token TKN_HUGE 361
%token TKN_NEAR 362
%token NOSHARE 363
%token TKN_PASCAL 364
%token TKN_READONLY 365
%token TKN_STD_CALL 366
%token BASED 367
%token FAST_CALL 368
%token TKN_ASM 369
%token SEGMENT 370
%token INTERRUPT1 371
%token SEG_OP 372
%token SPECIAL_TOKEN 373
%token IDENTIFIER_MBR 374
%token TKN_COSTATE 375
%token TKN_SUBFUNC 376
%token TKN_SEGCHAIN 377
%token IFEXISTS 378
%token IFNOTEXISTS 379
%token CCR_MASK 380
%token DECLSPEC 381
%token GOTOID 382
%token EXTERNLANG 383
%token PROPERTY 384
%token GLOBAL 385
%token RANGE_MOD_STRING 386
%token FBLOCK 387
%token IMPLEMENTS 388
%token INTERRUPT2 389
%token DIRECTOR 390
%token EXTERNAL_NAME 391
%token WHEN 392
%token ALIGNAS 393
%token ALIGNOF 394
%token CHAR16_T 395
%token CHAR32_T 396
%token CONSTEXPR 397
%token DECLTYPE 398
%token DELETE_SQUARE 399
%token ELIPSIS_SQUARE 400
%token FINAL 401
%token INITBRACE 402
%token NOEXCEPT 403
%token NULLPTR 404
%token OVERRIDE 405
%token STATIC_ASSERT 406
%token THREAD_LOCAL 407
%token DESIGNATORBRACKET 408
%token AUTO_C11 409
%token OFFSETOF 410

%%
