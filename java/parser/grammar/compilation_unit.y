/* The compilation unit: a source file or the stream of delayed units;
   package and imports. */
CompilationUnit: Annotations PackageDeclaration ImportDeclarations TypeDeclarations
  | DelayedUnits
  ;
DelayedUnits: %empty { yy_zero(&$$); }
  | DelayedUnits DelayedMethod
  | DelayedUnits DelayedVariableInitializer
  | DelayedUnits DelayedClassBlock
  | DelayedUnits DelayedAnnotationValues
  | DelayedUnits error { yy_zero(&$$); yy_skipped_token(); yy_delayed_error(); }
  ;
PackageDeclaration: %empty { yy_zero(&$$); yy_enter_package(nullptr, lx_token.pos); }
  | PackageStart QualifiedIdentifier ';' { yy_enter_package($2.qual_def(), $2.qual_pos()); glbNameContext = 0; yy_count_statement(); }
  | error ';' { yy_skipped_token(); yy_enter_package(nullptr, lx_token.pos); glbNameContext = 0; }
  ;
PackageStart: PACKAGE { glbNameContext = PACKAGE; }
  ;
ImportDeclarations: %empty { yy_zero(&$$); glbNameContext = IMPORT; }
  | ImportDeclarations ';'
  | ImportDeclarations IMPORT QualifiedIdentifier ';' { semImportClass($3.qual_def(), $3.qual_names(), $3.qual_pos()); yy_count_statement(); }
  | ImportDeclarations IMPORT QualifiedIdentifier '.' '*' ';' { if (yy_import_on_demand($3)) YYABORT; }
  | ImportDeclarations IMPORT STATIC QualifiedIdentifier '.' IDENTIFIER ';' { semImportStatic($4.qual_def(), $4.qual_names(), $4.qual_pos(), $6.text()); yy_count_statement(); }
  | ImportDeclarations IMPORT STATIC QualifiedIdentifier '.' '*' ';' { semImportStatic($4.qual_def(), $4.qual_names(), $4.qual_pos(), nullptr); yy_count_statement(); }
  | ImportDeclarations error ';' { yy_skipped_token(); }
  ;
