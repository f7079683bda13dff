// The rules of the parser's token source for names and for the punctuators
// whose meaning depends on what follows (token_rules.cpp); token_source.cpp
// applies them. Each takes the current token (lx_token) and answers its new
// code, kDrop when the token is dropped and the next one is taken, or
// kAgain when the current token was replaced and the rules apply to it anew.
#pragma once

#include <cstdint>

struct defn;

constexpr int kDrop = 0;
constexpr int kAgain = -1;

// What yylex knew of the token it returned last time.
struct PreviousToken {
  defn* def;
  defn* class_def;
};

int lx_paren_rule(const PreviousToken& previous);
int lx_brace_rule();
int lx_bracket_rule();
int lx_colon_rule();
int lx_less_rule();
int lx_tilde_rule(int code);
int lx_identifier_rule();
int lx_type_name_rule();
int lx_class_name_rule(int code);

// Fused qualified names, counted for the statistics.
extern int64_t qualified_names;
