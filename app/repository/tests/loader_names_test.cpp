// Entity names and paths: the name forms, the choice between namesakes by
// section stamps, prefixes, aliases, attribute texts and declaration paths.
#include <vector>

#include "loader_fixture.h"

namespace {

std::string text(const char* s) { return s ? s : "<null>"; }

}  // namespace

TEST(FindChar, StopsAtTheCharacterOrTheFirstBlankBeforeIt) {
  struct Case {
    const char* text;
    char c;
    int expected;  // offset, -1 for NULL
  } cases[] = {
      {"abc!def", '!', 3}, {"!abc", '!', 0}, {"ab cd!e", '!', 2}, {"abc", '!', -1},
      {"a\\!b!c", '!', 4},  // a backslash makes the next character ordinary
      {"a\\", '!', -1},     {"", '!', -1},
  };
  for (const Case& c : cases) {
    std::string buf = c.text;
    char* found = vdsFindChar(buf.data(), c.c);
    EXPECT_EQ(found ? int(found - buf.data()) : -1, c.expected) << c.text;
  }
  EXPECT_EQ(vdsFindChar(nullptr, '!'), nullptr);
  char empty[] = "";
  EXPECT_EQ(vdsFindChar(empty, '\0'), nullptr);
}

TEST(SplitPrefix, SplitsAtTheLastSlash) {
  struct Case {
    const char* name;
    const char* prefix;  // "<null>" for none
    const char* rest;
  } cases[] = {
      {"plain", "<null>", "plain"},
      {"./f", ".", "f"},
      {"^/@1", "^", "@1"},
      {"|/m@3", "|", "m@3"},
      {"/#root/usr/include", "/#root/usr", "include"},
      {"/#root", "<null>", "#root"},
      {".x", "<null>", "x"},
      {".", "<null>", "."},
      // A part that ends in "#n" before the slash stays inside the rest.
      {"/ns/#C::#n/op", "/ns", "#C::#n/op"},
      {"/#C::#n/op", "<null>", "#C::#n/op"},
  };
  for (const Case& c : cases) {
    std::string buf = c.name;
    char* prefix;
    char* rest;
    vdsSplitPrefix(buf.data(), &prefix, &rest);
    EXPECT_EQ(text(prefix), c.prefix) << c.name;
    EXPECT_EQ(text(rest), c.rest) << c.name;
  }
}

TEST(NameMatches, FindsWholeBlankSeparatedWords) {
  struct Case {
    const char* word;
    const char* list;
    int expected;
  } cases[] = {
      {"3.1", "3.1", 1},       {"3.1", "3.1 4.2", 1}, {"4.2", "3.1 4.2", 1}, {"4.2", "3.1 4.2 5", 1},
      {"3.1", "13.1 4.2", 0},  {"3.1", "3.12", 0},    {"3.1", "4.2 3.12", 0}, {"3.1", "", 0},
      {"3.1", nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(vdsNameMatches(c.word, c.list), c.expected) << c.word << " in " << text(c.list);
}

class NamesTest : public SchemaLoaderTest {
 protected:
  // The names of the entities a name means ("<null>" for NULL).
  std::vector<std::string> eName(const char* name, EntityRecord* section = nullptr, Elist types = nullptr,
                                 bool relative = false) {
    std::string buf = name;
    Elist found = vdsGetEName(buf.data(), section, types, nullptr, false, relative);
    EXPECT_EQ(buf, name) << "text restored";
    if (!found) return {"<null>"};
    std::vector<std::string> names;
    for (ElistNode* c = *found; c; c = c->next) names.push_back(c->entity->name);
    std::sort(names.begin(), names.end());
    return names;
  }

  static Elist typeList(const char* type) { return vdsGet(type, vdsSchema.entityTypes, nullptr, false, nullptr); }
};

TEST_F(NamesTest, NameForms) {
  loadText(
      "GD \"/#root/a\"\nGD \"/#root/a/b\"\nGD \"/#root/c\"\nGD \"/#root/c/b\"\n"
      "GF \"/#root/a/b/f\"\nGF \"/#root/c/b/f\"\n");
  ASSERT_EQ(errors(), std::vector<std::string>{});
  EntityRecord* a = entity("a");

  using V = std::vector<std::string>;
  EXPECT_EQ(eName(".", a), V{"a"});
  EXPECT_EQ(eName("."), V{"<null>"});
  EXPECT_EQ(eName("./b", a), V{"b"});
  EXPECT_EQ(eName("b"), (V{"b", "b"}));
  EXPECT_EQ(eName("/#root/a/b/f"), V{"f"});
  EXPECT_EQ(eName("/a/b", nullptr, nullptr, true), V{"b"});
  EXPECT_EQ(eName("/b/f", nullptr, nullptr, true), (V{"f", "f"}));  // both b's are named b
  EXPECT_EQ(eName("/#root/a/b/f", nullptr, nullptr, true), V{"f"});  // the parent path decides
  // An unknown component: the next one is looked up anywhere.
  EXPECT_EQ(eName("/nowhere/b"), (V{"b", "b"}));
  // An ambiguous middle component: the first entity is taken, and the line
  // is told.
  vdsCursor.lineMessage = nullptr;
  EXPECT_EQ(eName("/b/f"), V{"f"});
  EXPECT_EQ(text(vdsCursor.lineMessage), "Ambiguous pathname");
  EXPECT_EQ(eName("*", nullptr, typeList("Directory")), (V{"#root", "a", "b", "b", "c"}));
  // Type filter: kinds and supertypes pass; a single entity of another kind
  // gives NULL.
  EXPECT_EQ(eName("f", nullptr, typeList("File")), (V{"f", "f"}));
  EXPECT_EQ(eName("a", nullptr, typeList("File")), V{"<null>"});
  EXPECT_EQ(eName("b", nullptr, typeList("SourceFile")), V{});
  EXPECT_EQ(eName("a", nullptr, typeList("Source_Browser_Database")), V{"a"});
}

// An absolute file path begins with a directory's plain name, which members
// and variables may bear too: the walk goes on in the one that holds the
// next component, whichever was loaded first.
TEST_F(NamesTest, PathComponentsGoOnInTheNamesakeHoldingTheNextOne) {
  for (bool directoryFirst : {true, false}) {
    std::string dir = directoryFirst ? "work" : "tmp";
    std::string directory = "GD \"/#root/" + dir + "\"\nGC \"/#root/" + dir + "/a.h\"\n";
    std::string member = "Gs ./#s" + dir + "\n{@\nCv ./" + dir + "\n}\n";
    loadText("GD top\n<top\n" + (directoryFirst ? directory + member : member + directory));
    ASSERT_EQ(errors(), std::vector<std::string>{});
    clearLog();
    vdsCursor.lineMessage = nullptr;
    EXPECT_EQ(eName(("/" + dir + "/a.h").c_str()), std::vector<std::string>{"a.h"}) << dir;
    EXPECT_EQ(text(vdsCursor.lineMessage), "<null>") << dir;
  }
}

// A directory whose name a variable shares ("root", "tmp"): the variable
// holds nothing, so the path goes through the directory and is not
// ambiguous. Namesakes that both hold the next component still are.
TEST_F(NamesTest, MiddleComponentSharedWithAVariable) {
  loadText(
      "GD \"/#root/a\"\nGD \"/#root/a/b\"\nGF \"/#root/a/b/f\"\nGv a\nGv b\n"
      "GD \"/#root/c\"\nGD \"/#root/c/b\"\nGF \"/#root/c/b/f\"\n");
  ASSERT_EQ(errors(), std::vector<std::string>{});
  using V = std::vector<std::string>;
  struct Case {
    const char* path;
    V found;
    const char* message;
  } cases[] = {
      {"/a/b/f", V{"f"}, "<null>"},
      {"/a/b", V{"b"}, "<null>"},
      {"/#root/a/b/f", V{"f"}, "<null>"},
      {"/b/f", V{"f"}, "Ambiguous pathname"},       // both directories b hold an f
      {"/b/g", V{"<null>"}, "Ambiguous pathname"},  // none holds a g: the first is taken
  };
  for (const Case& c : cases) {
    vdsCursor.lineMessage = nullptr;
    EXPECT_EQ(eName(c.path), c.found) << c.path;
    EXPECT_EQ(text(vdsCursor.lineMessage), c.message) << c.path;
  }
}

// A header under foo/include/foo/ declaring namespace foo: "/foo", the
// container of its enumerators' records, is the namespace, not the
// directory; a directory alone still answers to its name.
TEST_F(NamesTest, OneComponentRootPathPrefersTheScopeToADirectory) {
  using V = std::vector<std::string>;
  loadText(
      "GD \"/#root/x\"\nGD \"/#root/x/foo\"\nGD \"/#root/x/foo/include\"\nGD \"/#root/x/foo/include/foo\"\n"
      "GD top\n<top\nIz ./foo\nCe /foo/kA\n");
  ASSERT_EQ(errors(), std::vector<std::string>{});
  EXPECT_EQ(eName("/foo"), V{"foo"});
  EXPECT_EQ(eName("/foo", nullptr, typeList("Namespace")), V{"foo"});
  EXPECT_EQ(eName("/foo/kA"), V{"kA"});
  EXPECT_EQ(eName("/x"), V{"x"});
  EXPECT_EQ(eName("/x/foo/include"), V{"include"});
}

TEST_F(NamesTest, SchemaNamesOnlyInSchemaMode) {
  using V = std::vector<std::string>;
  EXPECT_EQ(eName("!Function"), V{"<null>"});
  vdsCursor.schemaMode = true;
  EXPECT_EQ(eName("!Function"), V{"Function"});
  EXPECT_EQ(eName("!$Attribute!LineNumber"), V{"<null>"});  // no entity type is called $Attribute
  EXPECT_EQ(eName("!Directory!#root"), V{"#root"});
  EXPECT_EQ(eName("!NoSuchType!#root"), V{"<null>"});
  vdsCursor.schemaMode = false;
}

TEST_F(NamesTest, ResolveNamePicksByShorthandAndSectionStamp) {
  EntityRecord* type = entityType("Variable");
  EntityRecord* s1 = vdsMkEntity(entityType("Directory"), "s1");
  EntityRecord* s2 = vdsMkEntity(entityType("Directory"), "s2");
  EntityRecord* x1 = vdsMkEntity(type, "x");
  vdsPutInSection(s1, x1);
  char x[] = "x";

  // Shorthands.
  vdsCursor.previous = x1;
  vdsCursor.container = s1;
  vdsCursor.lastSection = s2;
  char dot[] = ".", at[] = "@", up[] = "^", bar[] = "|";
  EXPECT_EQ(vdsResolveName(dot, nullptr, nullptr, false, false, s2, 10, false), s2);
  EXPECT_EQ(vdsResolveName(at, nullptr, nullptr, false, false, s2, 10, false), x1);
  EXPECT_EQ(vdsResolveName(up, nullptr, nullptr, false, false, s2, 10, false), s1);
  EXPECT_EQ(vdsResolveName(bar, nullptr, nullptr, false, false, s2, 10, false), s2);

  // One entity: taken when its section is open; otherwise not found for a
  // caller that creates, and found with a message for one that does not.
  entSetStamp(s1, 12);
  EXPECT_EQ(vdsResolveName(x, nullptr, nullptr, true, false, nullptr, 10, false), x1);
  entSetStamp(s1, 0);
  EXPECT_EQ(vdsResolveName(x, nullptr, nullptr, true, false, nullptr, 10, false), nullptr);
  vdsCursor.resolverMessage = nullptr;
  EXPECT_EQ(vdsResolveName(x, nullptr, nullptr, false, false, nullptr, 10, false), x1);
  EXPECT_EQ(text(vdsCursor.resolverMessage), "single entity not in nested sections");
  entSetFlags(x1, kFlagGlobalMark);
  EXPECT_EQ(vdsResolveName(x, nullptr, nullptr, true, false, nullptr, 10, true), x1);

  // Two entities: the higher section stamp wins; equal stamps are ambiguous.
  EntityRecord* x2 = vdsMkEntity(type, "x");
  vdsPutInSection(s2, x2);
  entSetStamp(s1, 11);
  entSetStamp(s2, 12);
  EXPECT_EQ(vdsResolveName(x, nullptr, nullptr, false, false, nullptr, 10, false), x2);
  entSetStamp(s1, 13);
  EXPECT_EQ(vdsResolveName(x, nullptr, nullptr, false, false, nullptr, 10, false), x1);
  entSetStamp(s2, 13);
  vdsCursor.lineMessage = nullptr;
  vdsResolveName(x, nullptr, nullptr, false, false, nullptr, 10, false);
  EXPECT_EQ(text(vdsCursor.lineMessage), "ambiguous entity name: x");
  // Neither section stamped: nothing.
  entSetStamp(s1, 0);
  entSetStamp(s2, 0);
  EXPECT_EQ(vdsResolveName(x, nullptr, nullptr, false, false, nullptr, 10, false), nullptr);
  EXPECT_EQ(text(vdsCursor.resolverMessage), "multiple entities but none in sections or possible");
  vdsCursor = {};
}

// A macro is made under its plain name with its written name "m@2" as an
// alias; an enumerator or variable of the same name has only the plain
// name. Looked up by the plain name in one section, the one without aliases
// is taken and the macro does not make it ambiguous, whichever was loaded
// first.
TEST_F(NamesTest, ResolveNamePrefersTheNamesakeWithoutAliasesInEitherOrder) {
  EntityRecord* section = vdsMkEntity(entityType("Directory"), "s");
  entSetStamp(section, 12);
  for (bool macroFirst : {false, true}) {
    std::string plain = macroFirst ? "m1" : "m2";
    std::string written = plain + "@2";
    auto makeMacro = [&] {
      char* names[] = {plain.data()};
      EntityRecord* m = vdsMkEntityIn(entityType("Macro"), written.c_str(), names, 0);
      vdsPutInSection(section, m);
      return m;
    };
    EntityRecord* macro = macroFirst ? makeMacro() : nullptr;
    EntityRecord* variable = vdsMkEntity(entityType("Variable"), plain.c_str());
    vdsPutInSection(section, variable);
    if (!macroFirst) macro = makeMacro();
    ASSERT_STREQ(macro->name, plain.c_str());
    vdsCursor.lineMessage = nullptr;
    EXPECT_EQ(vdsResolveName(plain.data(), nullptr, nullptr, false, false, nullptr, 10, true), variable)
        << "macro first: " << macroFirst;
    EXPECT_EQ(text(vdsCursor.lineMessage), "<null>") << "macro first: " << macroFirst;
    EXPECT_EQ(vdsResolveName(written.data(), nullptr, nullptr, false, false, nullptr, 10, true), macro);
  }
  vdsCursor = {};
}

// Two files each define a static variable "config" and a tag of that name
// (made under its plain name with "#config" as an alias). Loading the second
// file, the first file's section is still stamped, below the second's: the
// second file's variable wins, whatever the order of the four namesakes, and
// its tag, stamped as high, does not make it ambiguous.
TEST_F(NamesTest, ResolveNameTakesTheHighestVariableAboveAHigherStandIn) {
  EntityRecord* older = vdsMkEntity(entityType("Directory"), "c.c");
  EntityRecord* newer = vdsMkEntity(entityType("Directory"), "d.c");
  entSetStamp(older, 11);
  entSetStamp(newer, 12);
  std::vector<EntityRecord*> variables;
  for (EntityRecord* file : {older, newer}) {
    char tag[] = "#config";
    char* names[] = {tag};
    EntityRecord* t = vdsMkEntityIn(entityType("Struct"), "config", names, 0);
    vdsPutInSection(file, t);
    EntityRecord* v = vdsMkEntity(entityType("Variable"), "config");
    vdsPutInSection(file, v);
    variables.push_back(v);
  }
  char config[] = "config";
  vdsCursor.lineMessage = nullptr;
  EXPECT_EQ(vdsResolveName(config, nullptr, nullptr, false, false, nullptr, 10, true), variables[1]);
  EXPECT_EQ(text(vdsCursor.lineMessage), "<null>");
  // Two variables in sections of one stamp still are ambiguous.
  entSetStamp(older, 12);
  vdsResolveName(config, nullptr, nullptr, false, false, nullptr, 10, true);
  EXPECT_EQ(text(vdsCursor.lineMessage), "ambiguous entity name: config");
  vdsCursor = {};
}

TEST_F(NamesTest, ResolveNameFollowsPathsFromTheContainerAndTheLastSection) {
  loadText("GD top\n<top\n|\nCv ./v\n");
  EntityRecord* v = entity("v");
  ASSERT_NE(v, nullptr);
  vdsCursor.lastSection = entity("top");
  vdsCursor.container = entity("top");
  char viaBar[] = "|/v", viaUp[] = "^/v";
  EXPECT_EQ(vdsResolveName(viaBar, nullptr, nullptr, false, true, nullptr, 1, false), v);
  EXPECT_EQ(vdsResolveName(viaUp, nullptr, nullptr, false, true, nullptr, 1, false), v);
  EXPECT_STREQ(viaBar, "|/v");
  EXPECT_STREQ(viaUp, "^/v");
  vdsCursor = {};
}

TEST_F(NamesTest, EntitiesGetTheirFurtherNamesAsAliasesWithoutRepeats) {
  EntityRecord* type = entityType("Function");
  char n1[] = "plain", n2[] = "@written", n3[] = "plain";
  char* names[] = {n1, n2, n3};
  // Named by the last further name without its "@"; the others become
  // aliases, none equal to the entity's own name or repeated.
  EntityRecord* e = vdsMkEntityIn(type, "first", names, 1);
  EXPECT_STREQ(e->name, "written");
  std::vector<std::string> aliases;
  for (EntityRecord* a = vdsFirstAlias(e); a; a = a->aliases) aliases.push_back(a->name);
  EXPECT_EQ(aliases, (std::vector<std::string>{"plain", "first"}));

  EntityRecord* g = vdsMkEntity(type, "g");
  char a1[] = "g", a2[] = "h", a3[] = "h";
  char* more[] = {a1, a2, a3};
  vdsAddNameAliases(g, more, 3);
  ASSERT_NE(vdsFirstAlias(g), nullptr);
  EXPECT_STREQ(vdsFirstAlias(g)->name, "h");
  EXPECT_EQ(vdsFirstAlias(g)->aliases, nullptr);
  char late[] = "late";
  char* once[] = {late};
  vdsAddNameAliases(g, once, 1);  // only for an entity without aliases
  EXPECT_STREQ(vdsFirstAlias(g)->name, "h");

  // Setting Name follows the same rule.
  for (const char* n : {"g", "h", "i", "i"}) vdsSetAttr(g, vdsSchema.Name, avFromPtr(MkStringCopy(n)));
  aliases.clear();
  for (EntityRecord* a = vdsFirstAlias(g); a; a = a->aliases) aliases.push_back(a->name);
  EXPECT_EQ(aliases, (std::vector<std::string>{"i", "h"}));
}

TEST_F(NamesTest, AttributeTextsBecomeValuesByAttributeType) {
  char lineCol[] = "12.7";
  EXPECT_EQ(avToInt(vdsParseAttrValue(vdsSchema.LineNumber, lineCol, nullptr)), 12 + 7 * 1048576);
  struct IntCase {
    const char* text;
    int64_t expected;
  } ints[] = {
      {"42", 42},          {"-5", -5},       {"  7x", 7},  {"", 0},
      {"4294967297", 1},   // read as 64 bits, then wrapped to 32
      {"1073741824", -1073741824},  // 2n+1 is formed in 32 bits
  };
  for (const IntCase& c : ints) {
    std::string buf = c.text;
    EXPECT_EQ(avToInt(vdsParseAttrValue(vdsSchema.Kind, buf.data(), nullptr)), c.expected) << c.text;
  }
  char f[] = "2.75";
  loadText("A Weight float\n");
  EXPECT_EQ(avToFloat(vdsParseAttrValue(attribute("Weight"), f, nullptr)), 2.75f);
  char s[] = "a text";
  EXPECT_STREQ(avString(vdsParseAttrValue(attribute("Signature"), s, nullptr)), "a text");
  // An entity-valued attribute takes the one entity the text names.
  char root[] = "#root", none[] = "nothing";
  EXPECT_EQ(avEntity(vdsParseAttrValue(vdsSchema.Type, root, nullptr)), entity("#root"));
  EXPECT_EQ(vdsParseAttrValue(vdsSchema.Type, none, nullptr), 0u);
}

TEST_F(NamesTest, EnclosureFollowsContainersAndDeclarersWithinADepth) {
  EntityRecord* type = entityType("Class");
  EntityRecord* outer = vdsMkEntity(type, "outer");
  EntityRecord* mid = vdsMkEntity(type, "mid");
  EntityRecord* inner = vdsMkEntity(type, "inner");
  EntityRecord* declared = vdsMkEntity(entityType("Function"), "declared");
  vdsMkRelship(vdsSchema.Contains, outer, mid);
  vdsMkRelship(vdsSchema.Contains, mid, inner);
  vdsMkRelship(vdsSchema.Declares, inner, declared);
  EXPECT_EQ(vdsIsEnclosedIn(inner, mid, 1), 1);
  EXPECT_EQ(vdsIsEnclosedIn(inner, outer, 1), 0);
  EXPECT_EQ(vdsIsEnclosedIn(inner, outer, 2), 1);
  EXPECT_EQ(vdsIsEnclosedIn(declared, outer, 3), 1);
  EXPECT_EQ(vdsIsEnclosedIn(declared, outer, 0), 0);
  EXPECT_EQ(vdsIsEnclosedIn(declared, nullptr, 5), 0);
}

TEST_F(NamesTest, DeclaredObjectsAreFoundByPathAndContext) {
  loadText(
      "GD \"/#root/p\"\nGC \"/#root/p/a.c\"\nGC \"/#root/p/b.c\"\n"
      "</#root/p/a.c\n|\nCv ./x\nSs 2\nGf ./fa\n^\n{^\nCv ^/x\nSs 4\n}\n"
      "</#root/p/b.c\n|\nCv ./x\nSs 2\nCv ./only\nSs 1\n");
  ASSERT_EQ(errors(), std::vector<std::string>{});
  clearLog();
  EntityRecord* fa = entity("fa");
  EntityRecord* aFile = entity("a.c");
  EntityRecord* bFile = entity("b.c");
  ASSERT_NE(fa, nullptr);

  EXPECT_EQ(vdsGetDFIEntity("only", nullptr, nullptr, ""), entity("only"));
  EntityRecord* fileX = vdsFirstCell(vdsGet("x", nullptr, aFile, false, nullptr))->entity;
  EXPECT_EQ(vdsGetDFIEntity("/a.c/x", nullptr, nullptr, ""), fileX);
  // Three x's: the function's own, then the file's.
  EntityRecord* local = vdsGetDFIEntity("x", fa, aFile, "");
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(intAttr(local, "Scope"), 4);
  EntityRecord* inB = vdsGetDFIEntity("x", nullptr, bFile, "");
  ASSERT_NE(inB, nullptr);
  EXPECT_EQ(inB->containedIn->entity, bFile);

  clearLog();
  EXPECT_EQ(vdsGetDFIEntity("/nowhere/y", nullptr, aFile, ""), nullptr);
  EXPECT_EQ(log(), std::vector<std::string>{"vdsGetDFIEntity - object not found /nowhere/y - function ./. - file a.c"});
}
