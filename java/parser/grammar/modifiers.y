/* Modifiers, annotations and element values. */
ModifiersOpt: %empty { yy_modifiers_none(&$$); }
  | Modifiers
  ;
Modifiers: Modifier { yy_modifiers(&$$, yy_modifier_bits($1)); }
  | Modifiers Modifier { yy_modifiers(&$$, yy_modifier_bits($1) | yy_modifier_bits($2)); }
  ;
Modifier: Annotation { yy_modifier(&$$, 0); }
  | PUBLIC { yy_modifier(&$$, kPublic); }
  | PROTECTED { yy_modifier(&$$, kProtected); }
  | PRIVATE { yy_modifier(&$$, kPrivate); }
  | STATIC { yy_modifier(&$$, kStatic); }
  | ABSTRACT { yy_modifier(&$$, kAbstract); }
  | FINAL { yy_modifier(&$$, kFinal); }
  | NATIVE { yy_modifier(&$$, kNative); }
  | SYNCHRONIZED { yy_modifier(&$$, kSynchronized); }
  | TRANSIENT { yy_modifier(&$$, kTransient); }
  | VOLATILE { yy_modifier(&$$, kVolatile); }
  | STRICTFP { yy_modifier(&$$, kStrictfp); }
  ;
Annotations: %empty { yy_zero(&$$); }
  | Annotations Annotation
  ;
AnnotationsList: AnnotationDirect
  | AnnotationsList AnnotationDirect
  ;
Annotation: '@' Type { yy_zero(&$$); yy_annotation_type(&$2); }
  | '@' Type '(' { yy_zero(&$$); yy_annotation_type(&$2); lx_scan_initializer(glbOpenClass, 3); }
  ;
DelayedAnnotationValues: SPECIAL_TOKEN5 ElementValue SPECIAL_TOKEN3 { yy_zero(&$$); gen_endblock(); }
  | SPECIAL_TOKEN5 ElementAssigns CommaOpt SPECIAL_TOKEN3 { yy_zero(&$$); gen_endblock(); }
  | SPECIAL_TOKEN5 error SPECIAL_TOKEN3 { yy_zero(&$$); yy_skipped_token(); gen_endblock(); }
  ;
AnnotationDirect: '@' Type { yy_zero(&$$); yy_annotation_type(&$2); }
  | '@' Type '(' ')' { yy_zero(&$$); yy_annotation_type(&$2); }
  | '@' Type '(' ElementValue ')' { yy_zero(&$$); yy_annotation_type(&$2); }
  | '@' Type '(' ElementAssigns CommaOpt ')' { yy_zero(&$$); yy_annotation_type(&$2); }
  ;
ElementAssigns: IDENTIFIER '=' ElementValue
  | ElementAssigns ',' IDENTIFIER '=' ElementValue
  ;
ElementValue: Condition
  | AnnotationDirect
  | ElementValueArrayInitializer
  ;
ElementValueArrayInitializer: '{' CommaOpt '}'
  | '{' ElementValues CommaOpt '}'
  ;
ElementValues: ElementValue
  | ElementValues ',' ElementValue
  ;
CommaOpt: %empty { yy_zero(&$$); }
  | ','
  ;
