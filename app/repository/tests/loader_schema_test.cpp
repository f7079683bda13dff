// The shipped schema file: it loads cleanly, defines every letter the
// analyzers write, names what the application's code looks up, and stays
// within the type tables' limits.
#include <fstream>
#include <map>
#include <sstream>

#include "loader_fixture.h"

namespace {

// Checks the shipped schema by loading it through the LoaderTest fixture and then reading what the
// loader left behind: the letter tables in vdsLoader.defines, and the records that vdsSchema and
// the lookups by name return. The helpers here read the same schema file as plain text, so the
// expected line counts and type names follow the file instead of being written out. A test first
// loads the schema and then inspects the tables; some go on to load small texts on top of it, to
// see how the shipped types behave with real records.
int countLines(const char* path) {
  std::ifstream in(path);
  int n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

// The names that the schema file's lines of this kind ("T", "R") declare.
std::vector<std::string> declaredNames(const char* kind) {
  // A line counts only if it has at least two words and the first equals kind exactly, so "T File
  // ..." yields "File" while a word that merely starts with T is passed over. Names come back in
  // file order, with duplicates kept.
  std::ifstream in(kSchemaPath);
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first, name;
    if (words >> first >> name && first == kind) names.push_back(name);
  }
  return names;
}

// Follows the raw next links from the head cell, so the result is the number of cells in the
// instance list; an empty list gives 0.
int countInstances(EntityRecord* metaType) {
  int n = 0;
  for (ElistNode* c = metaType->instances; c; c = c->next) ++n;
  return n;
}

}  // namespace

TEST_F(LoaderTest, ShippedSchemaLoadsWithoutErrorLines) {
  vdsLoadVdb(kSchemaPath, true, 0, nullptr, nullptr);
  // The whole log is compared, so one extra line, such as an error, fails the test. The loader's
  // total is one more than the number of lines getline finds: 200 lines are reported as 201.
  std::vector<std::string> expected = {
      "--- Loading VDB file schema/velmor.schema ---",
      "End of file processing, total lines: " + std::to_string(countLines(kSchemaPath) + 1),
  };
  EXPECT_EQ(log(), expected);
}

TEST_F(LoaderTest, SchemaDefinesEveryLetterTheWritersUse) {
  loadSchema();
  std::ifstream in(std::string(kFixtures) + "writer_letters.txt");
  ASSERT_TRUE(in) << "letter list missing";
  int checked = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string table;
    // The first word picks the table and each further word is one entry to check, so "relship c C"
    // makes two checks.
    words >> table;
    for (std::string letter; words >> letter;) {
      SCOPED_TRACE(table + " " + letter);
      ++checked;
      // The cast keeps the index in 0 to 255; a plain char may be negative for bytes of 0x80 and
      // above.
      uint8_t c = uint8_t(letter[0]);
      if (table == "entity") {
        // An entity letter leads to a list of types, not to one record. The list must exist and
        // hold exactly one type.
        Elist types = vdsLoader.defines.entityTypes[c];
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(vdsListLength(types), 1u);
      } else if (table == "entity-name") {
        // Here the whole word is looked up as a type name, so it may be longer than one character,
        // unlike in the letter tables.
        Elist types = vdsGet(letter.c_str(), vdsSchema.entityTypes, nullptr, false, nullptr);
        EXPECT_EQ(vdsListLength(types), 1u);
      } else if (table == "relship") {
        EXPECT_NE(vdsLoader.defines.relships[c], nullptr);
      } else if (table == "attribute") {
        EXPECT_NE(vdsLoader.defines.attributes[c], nullptr);
      } else {
        ADD_FAILURE() << "unknown table";
      }
    }
  }
  // An empty or cut-off letter list would pass the loop without testing much; at least 41 entries
  // must have been checked.
  EXPECT_GT(checked, 40);
}

TEST_F(LoaderTest, SchemaNamesWhatTheCodeLooksUp) {
  loadSchema();
  EXPECT_NE(vdsSchema.Class, nullptr);
  EXPECT_NE(vdsSchema.Namespace, nullptr);
  EXPECT_NE(vdsSchema.SourceFile, nullptr);
  EXPECT_NE(vdsSchema.Subsystem, nullptr);
  EXPECT_NE(vdsVarFuncType, nullptr);
  EXPECT_NE(vdsHasTypeRelship, nullptr);
  for (const char* type : {"File", "Predefined_Type", "VarFunc", "Class", "Namespace"})
    EXPECT_NE(entityType(type), nullptr) << type;
  for (const char* attr : {"EndLineNumber", "TotalBlocks", "ExecutedBlocks", "XnPerCent", "LineNumberList"})
    EXPECT_NE(attribute(attr), nullptr) << attr;
  for (const char* rel : {"HasType", "DerivedFrom", "Overrides", "Uses", "Reads", "Sets", "Includes"})
    EXPECT_NE(relship(rel), nullptr) << rel;
}

TEST_F(LoaderTest, SchemaLettersMapToTheIntendedTypes) {
  loadSchema();
  const DefineTables& d = vdsLoader.defines;
  // Upper and lower case are separate slots: 'C' is Contains while 'c' is Calls.
  EXPECT_EQ(d.relships[uint8_t('C')], vdsSchema.Contains);
  EXPECT_EQ(d.relships[uint8_t('c')], vdsSchema.Calls);
  EXPECT_EQ(d.relships[uint8_t('i')], vdsSchema.DeclaresInverse);
  EXPECT_EQ(d.attributes[uint8_t('l')], vdsSchema.LineNumber);
  EXPECT_EQ(d.attributes[uint8_t('s')], vdsSchema.Scope);
  EXPECT_EQ(d.attributes[uint8_t('k')], vdsSchema.Kind);

  // Every function and variable type is a kind of VarFunc; class-like types
  // are kinds of Class; the file kinds are kinds of File.
  for (char letter : {'f', 'x', 'i', 'v', 'p'})
    EXPECT_TRUE(vdsTypeIsKindOf((*d.entityTypes[uint8_t(letter)])->entity, vdsVarFuncType)) << letter;
  for (char letter : {'c', 's', 'u', 'l', 'z'})
    EXPECT_TRUE(vdsTypeIsKindOf((*d.entityTypes[uint8_t(letter)])->entity, vdsSchema.Class)) << letter;
  // 'z' is a kind of both Class and Namespace, 'c' of Class only, so the test also notices a
  // hierarchy in which everything is a kind of everything.
  EXPECT_TRUE(vdsTypeIsKindOf((*d.entityTypes[uint8_t('z')])->entity, vdsSchema.Namespace));
  EXPECT_FALSE(vdsTypeIsKindOf((*d.entityTypes[uint8_t('c')])->entity, vdsSchema.Namespace));
  // Nine letters are kinds of File, but only the five repeated in the next loop are also required
  // to be kinds of SourceFile.
  for (char letter : {'H', 'C', 'X', 'J', 'V', 'M', 'L', 'O', 'F'})
    EXPECT_TRUE(vdsTypeIsKindOf((*d.entityTypes[uint8_t(letter)])->entity, entityType("File"))) << letter;
  for (char letter : {'H', 'C', 'X', 'J', 'V'})
    EXPECT_TRUE(vdsTypeIsKindOf((*d.entityTypes[uint8_t(letter)])->entity, vdsSchema.SourceFile)) << letter;

  // Relationship types whose positions are kept carry the position attribute.
  EntityRecord* positionsAttr = attribute("LineNumberList");
  for (char letter : {'c', 'R', 'S', 'q', 'h', 'I', 'd', 'i', 'f'}) {
    const RelshipInfoRow* row = vdsRelshipRow(d.relships[uint8_t(letter)]);
    // The row is dereferenced next, so a missing one has to end the test here.
    ASSERT_NE(row, nullptr) << letter;
    EXPECT_EQ(avEntity(row->hasAttr), positionsAttr) << letter;
  }
  const RelshipInfoRow* hasType = vdsRelshipRow(vdsHasTypeRelship);
  ASSERT_NE(hasType, nullptr);
  EXPECT_EQ(namesOf(hasType->range), std::vector<std::string>{"DataType"});
}

// The graph display draws every type that entities can have by its IconIndex
// (shape 1 to 3 in bits 8 and up, colour 0 to 10 in bits 0-7, never the
// highlight colour 3) and every relationship type by its LineType.
TEST_F(LoaderTest, SchemaGivesTheDisplayItsIconsAndLineTypes) {
  loadSchema();
  // Each named record's integer value of attr; a missing record or value fails.
  auto values = [](const std::vector<std::string>& names, EntityRecord* (*find)(const char*), EntityRecord* attr) {
    std::map<std::string, int64_t> found;
    for (const std::string& name : names) {
      EntityRecord* r = find(name.c_str());
      // A missing record leaves v at 0, which does not count as an integer, so it is reported by
      // the same branch as a missing value. Such names stay out of the map.
      AttrValue v = r ? vdsGetAttr(r, attr) : 0;
      if (avIsInt(v))
        found[name] = avToInt(v);
      else
        ADD_FAILURE() << name << " has no " << attr->name;
    }
    return found;
  };
  std::vector<std::string> types;
  for (const std::string& name : declaredNames("T"))
    if (name != "VarFunc" && name != "DataType") types.push_back(name);  // abstract: never an entity's type
  // Without this the loops below would pass on an empty list, for instance if the declaration
  // lines could not be parsed.
  ASSERT_GT(types.size(), 30u);
  for (auto& [name, icon] : values(types, entityType, vdsSchema.IconIndex)) {
    // Example: 517 is 2 * 256 + 5, shape 2 in colour 5, and passes; 515 is shape 2 in colour 3 and
    // fails the colour check.
    EXPECT_TRUE((icon >> 8) >= 1 && (icon >> 8) <= 3) << name << " " << icon;
    EXPECT_TRUE((icon & 255) <= 10 && (icon & 255) != 3) << name << " " << icon;
  }
  std::vector<std::string> relships = declaredNames("R");
  ASSERT_GT(relships.size(), 10u);
  std::map<std::string, int64_t> colours = values(relships, relship, vdsSchema.LineType);
  for (auto& [name, colour] : colours) EXPECT_TRUE(colour >= 0 && colour <= 10) << name << " " << colour;
  // Indexing adds 0 for an absent name, so if both were missing they would compare equal and fail.
  EXPECT_NE(colours["Includes"], colours["Calls"]);
}

TEST_F(LoaderTest, SchemaStaysWithinTheTypeTableLimits) {
  loadSchema();
  int entityTypes = countInstances(vdsSchema.EntityType);
  int relshipTypes = countInstances(vdsSchema.RelshipType);
  EXPECT_EQ(entityTypes, vdsEntityTypeCount);
  EXPECT_LE(entityTypes, 100);  // UserGroup included
  // Relationship types come in families of six records. With the 8 built in, at most 60 families
  // fit: 360 records give 360 / 6 - 8 = 52 and pass, 366 give 53 and fail.
  EXPECT_EQ(relshipTypes % 6, 0);
  EXPECT_LE(relshipTypes / 6 - 8, 52);  // families besides the 8 built in
}

TEST_F(LoaderTest, SchemaMakesTheRootAndTheBaseTypesGlobal) {
  loadSchema();
  EntityRecord* root = entity("#root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->type, (*vdsLoader.defines.entityTypes[uint8_t('D')])->entity);
  EXPECT_TRUE(entFlags(root) & kFlagGlobalMark);
  for (const char* base : {"int", "unsigned-long", "long-long-double", "wchar_t", "boolean", "byte"}) {
    EntityRecord* t = entity(base);
    ASSERT_NE(t, nullptr) << base;
    EXPECT_EQ(t->type, entityType("Predefined_Type")) << base;
    EXPECT_TRUE(entFlags(t) & kFlagGlobalMark) << base;
  }

  // Directory records and root paths find the root.
  loadText("GD \"/#root/usr\"\nGD \"/#root/usr/include\"\nGD \"/#root\"\n");
  // The second path must hang include under the usr made by the first, and the bare "/#root" must
  // find the existing root; the pointer comparison at the end would expose a second one.
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EntityRecord* usr = entity("usr");
  ASSERT_NE(usr, nullptr);
  EXPECT_EQ(targets(root, "Contains"), std::vector<std::string>{"usr"});
  EXPECT_EQ(targets(usr, "Contains"), std::vector<std::string>{"include"});
  EXPECT_EQ(entity("#root"), root);
}

TEST_F(LoaderTest, SchemaLoadedTwiceKeepsItsFirstLetters) {
  loadSchema();
  Elist functionTypes = vdsLoader.defines.entityTypes[uint8_t('f')];
  vdsLoadVdb(kSchemaPath, true, 0, nullptr, nullptr);
  int redefined = 0;
  // Each matching line adds 1, since the comparison yields a bool.
  for (const std::string& line : errors()) redefined += line.find(": define entry already defined: ") != std::string::npos;
  EXPECT_GT(redefined, 40);
  // Comparing the list pointers shows that the second load kept the very same list, not an equal
  // one built anew.
  EXPECT_EQ(vdsLoader.defines.entityTypes[uint8_t('f')], functionTypes);
}

// Directories stay in the root section, which every load opens again, so a
// call, read or set by plain name must not end at a directory of that name.
TEST_F(LoaderTest, SchemaKeepsDirectoriesOutOfCallsReadsAndSets) {
  loadSchema();
  // Three entities end up with the name invoke: two directories and one function. The Lc and LR
  // lines name it without a path, so the loader has to choose among them.
  loadText(
      "GD \"/#root/a\"\nGD \"/#root/a/invoke\"\nGD \"/#root/b\"\nGD \"/#root/b/invoke\"\n"
      "Gf invoke\nSl 3.1\nGv count\nSl 4.1\nGf caller\nSl 5.1\n"
      "Lc caller invoke 6.3\nLR caller invoke 6.3\nLS caller count 7.3\n");
  EXPECT_EQ(errors(), std::vector<std::string>{});
  Elist callers = vdsGet("caller", nullptr, nullptr, false, nullptr);
  // Exactly one caller must exist: the list is there, has a first cell, and that cell has no
  // successor.
  ASSERT_TRUE(callers && *callers && !(*callers)->next);
  EntityRecord* caller = (*callers)->entity;
  EXPECT_EQ(targets(caller, "Calls"), std::vector<std::string>{"invoke"});
  EXPECT_EQ(targets(caller, "Reads"), std::vector<std::string>{"invoke"});
  EXPECT_EQ(targets(caller, "Sets"), std::vector<std::string>{"count"});
  // The names checked above cannot tell the function from the directories, as all three are called
  // invoke, so the type of the first target is checked too.
  for (const char* rel : {"Calls", "Reads"}) {
    EntityRecord* R = relship(rel);
    ElistNode* c = vdsFirstCell(avList(vdsGetAttr(caller, R)));
    ASSERT_NE(c, nullptr) << rel;
    EXPECT_EQ(c->entity->type, entityType("Function")) << rel;
  }
}
