// The build's edits of the generated driver (value copies of rules without
// an action, the published stacks, the lookahead translated once), run on
// the generator's output for the joined grammar: what they change in the
// driver as built, and that a driver of another shape stops the build with
// no file left rather than half edited.
#include <gtest/gtest.h>

#include <string>

#include "grammar_check.h"

namespace {

size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// The generator runs once for all the cases (it takes seconds).
const std::string& generated() {
  static const std::string text = generate_driver(grammar_text(VELMOR_GRAMMAR_Y), VELMOR_BISON);
  return text;
}

DriverEdits edit() { return edit_driver(generated(), VELMOR_CMAKE, VELMOR_GRAMMAR_TOOLS); }

// The edits over the generated driver with `spoil` replaced by `instead`.
DriverEdits edit_spoiled(const std::string& spoil, const std::string& instead) {
  std::string text = generated();
  size_t at = text.find(spoil);
  if (at == std::string::npos) return DriverEdits{};
  text.replace(at, spoil.size(), instead);
  return edit_driver(text, VELMOR_CMAKE, VELMOR_GRAMMAR_TOOLS);
}

TEST(DriverEdits, TheDriverAsGenerated) {
  ASSERT_FALSE(generated().empty());
  const DriverEdits edited = edit();
  ASSERT_EQ(edited.status, 0);
  const std::string& d = edited.driver;
  // The outside code sees copies of the stack pointers, brought up to date
  // before the token source, the actions and both reports.
  EXPECT_EQ(count(d, "yy_publish_stacks(&yyss_seen, &yyssp_seen, &yyvsp_seen);"), 1u);
  EXPECT_EQ(count(d, "&yyssp,"), 0u);
  EXPECT_EQ(count(d, "YY_SHOW_STACKS;\n      yychar = yylex ();"), 1u);
  EXPECT_EQ(count(d, "yyval = yyvsp[1-yylen];\n  YY_SHOW_STACKS;"), 1u);
  EXPECT_EQ(count(d, "yyerrlab:\n  YY_SHOW_STACKS;"), 1u);
  EXPECT_EQ(count(d, "yyexhaustedlab:\n  YY_SHOW_STACKS;"), 1u);
  // A rule without an action goes past the copies and the switch.
  EXPECT_EQ(count(d, "if (!yy_rule_acts[yyn])\n    goto yy_no_action;"), 1u);
  EXPECT_EQ(count(d, "yy_no_action:\n"), 1u);
  // The lookahead is translated once and kept with its code.
  EXPECT_EQ(count(d, "if (yychar == yychar_translated)\n    yytoken = yytoken_translated;"), 1u);
  EXPECT_EQ(count(d, "yychar_translated = yychar;"), 1u);
}

// Each piece of the driver an edit relies on, spoiled: the build stops and
// leaves no generated file behind.
TEST(DriverEdits, AnotherShapeStopsTheBuild) {
  struct Case {
    const char* what;
    const char* spoil;
    const char* instead;
  };
  const Case cases[] = {
      {"the copy into $$", "  yyval = yyvsp[1-yylen];\n", "  yyval = yyvsp[1 - yylen];\n"},
      {"the publication of the stacks", "yy_publish_stacks(&yyss, &yyssp, &yyvsp);",
       "yy_publish_stacks(&yyss, &yyssp, &yyvsp );"},
      {"the call of the token source", "      yychar = yylex ();\n", "      yychar = yylex();\n"},
      {"the syntax report", "yyerrlab:\n", "yyerrlab: ;\n"},
      {"the lookahead's tests", "\n  if (yychar <= ", "\n  if (yychar < 1 + "},
      {"the lookahead's translation", "      yytoken = YYTRANSLATE (yychar);\n      YY_SYMBOL_PRINT",
       "      yytoken = YYTRANSLATE(yychar);\n      YY_SYMBOL_PRINT"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(generated().find(c.spoil), std::string::npos) << c.what;
    const DriverEdits edited = edit_spoiled(c.spoil, c.instead);
    EXPECT_NE(edited.status, 0) << c.what;
    EXPECT_EQ(edited.driver, "") << c.what;
  }
}

}  // namespace
