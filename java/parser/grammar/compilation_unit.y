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
  | DelayedUnits error { yy_waiting(&$$); yy_skipped_token(); yy_delayed_error(); }
  ;
PackageDeclaration: %empty { yy_waiting(&$$); }
  | PackageStart QualifiedIdentifier ';' { yy_waiting(&$$); glbNameContext = 0; }
  | error ';' { yy_waiting(&$$); yy_skipped_token(); glbNameContext = 0; }
  ;
PackageStart: PACKAGE { glbNameContext = PACKAGE; }
  ;
ImportDeclarations: %empty { yy_zero(&$$); glbNameContext = IMPORT; }
  | ImportDeclarations ';'
  | ImportDeclarations IMPORT QualifiedIdentifier ';' { yy_waiting(&$$); }
  | ImportDeclarations IMPORT QualifiedIdentifier '.' '*' ';' { yy_waiting(&$$); if (yy_import_on_demand(&$3)) YYABORT; }
  | ImportDeclarations IMPORT STATIC QualifiedIdentifier '.' IDENTIFIER ';' { yy_waiting(&$$); }
  | ImportDeclarations IMPORT STATIC QualifiedIdentifier '.' '*' ';' { yy_waiting(&$$); }
  | ImportDeclarations error ';' { yy_skipped_token(); }
  ;
