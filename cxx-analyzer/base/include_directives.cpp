// #include, #include_next, #import and #using.
//
// The name is read with the directive tokenizer in its include-name mode
// ("<" starts a file specifier); a line that holds neither a string nor a
// file specifier is read as the name itself, after a warning. The search
// order is a choice of the three include lists (include_file); the search
// itself and every message about a missing file belong to the include
// opener.
//
// #include_next looks for the directories in which the files on the include
// stack were found and continues the search of the user list after them.
// #import and #using include a declaration file: one found along the lists,
// or one that the clrmeta library writes (generate_inc, clrmeta_layer.cpp).
#include "include_directives.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "diag.h"
#include "directive_internal.h"
#include "directives.h"
#include "driver.h"
#include "filedef.h"
#include "option_words.h"
#include "paths.h"
#include "pool.h"
#include "pp_lex.h"
#include "text.h"
#include "writer.h"

PoolList* glbImportRenames = nullptr;

namespace {

constexpr int kNameMax = 1023;

bool trace_includes() { return maint_bit(0) || maint_bit(2); }

unsigned long addr(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

// The user list without its first entry (the includer's directory): a view
// that shares the nodes; null when nothing is left.
PoolList* user_list_rest() {
  if (!glbIncludes || !glbIncludes->first || !glbIncludes->first->next) return nullptr;
  auto* rest = static_cast<PoolList*>(pool_alloc(sizeof(PoolList)));
  rest->first = glbIncludes->first->next;
  rest->last = glbIncludes->last;
  return rest;
}

// The include happened inside a class body: the class learns of it.
void mark_class_include() {
  defn* cls = dir_hooks.current_class ? dir_hooks.current_class() : nullptr;
  if (cls) cls->flags |= TAG_INCLUDE_IN_BODY;
}

// Reads the string or file specifier that starts an include-like directive.
// Returns the token code; a string is followed by the strings adjacent to
// it, and `*next` is the code of the token after the name (read into `t2`).
char* read_name_token(int* code, DirectiveToken* after, int* next) {
  DirectiveToken t;
  pp_include_name = 1;
  *code = pp_scan(&t, 1);
  pp_include_name = 0;
  if (*code != PP_STRING && *code != PP_FILESPEC && *code != PP_IDENT) {
    *next = *code;
    return nullptr;
  }
  char* name = pool_strdup(t.text);
  *next = pp_scan(after, 1);
  if (*code == PP_STRING) {
    while (*next == PP_STRING) {
      name = pool_strcat2(name, after->text);
      *next = pp_scan(after, 1);
    }
  }
  return name;
}

// The rest of the line as the name, from the start of the token just read
// (`consumed` characters back) on; the line end is counted.
char* rest_of_line_name(int consumed) {
  for (int i = 0; i < consumed; ++i) {
    char* before = _ipp;
    unget_char();
    if (_ipp == before) break;
  }
  char text[kNameMax + 1];
  int n = 0;
  int c = skip_blanks(next_char());
  while (c != LX_EOI && char_class(c) != CC_NEWLINE) {
    if (n < kNameMax) text[n++] = static_cast<char>(c);
    c = next_char();
  }
  text[n] = 0;
  if (char_class(c) == CC_NEWLINE) lx_newline();
  return n > 0 ? pool_strdup(text) : nullptr;
}

// path_normalize, trailing blanks (with a warning), -lci.
char* tidy_name(char* name) {
  name = path_normalize(name);
  size_t n = std::strlen(name);
  if (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\t')) {
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\t')) name[--n] = 0;
    msg_warning("trailing space in #include filename eliminated", 0);
  }
  if (opt_lci) str_lower(name);
  return name;
}

// Whether `path` ends with "/" + `name`; then `*dir_len` is the length of
// the directory part before that "/".
bool ends_with_name(const char* path, const char* name, size_t* dir_len) {
  size_t p = std::strlen(path), n = std::strlen(name);
  if (n == 0 || p <= n || path[p - n - 1] != '/') return false;
  if (std::strcmp(path + p - n, name) != 0) return false;
  *dir_len = p - n - 1;
  return true;
}

int list_size(const PoolList* l) { return l ? lst_count(l) : 0; }

// The include list of #import and #using: the includer's directory in front
// of the user list, whose first entry holds the -geninc directory, for the
// duration of the search.
struct ImportSearchList {
  PoolNode* added = nullptr;
  ImportSearchList() {
    const char* geninc = opt_geninc_dir && *opt_geninc_dir ? opt_geninc_dir : ".";
    if (glbIncludes && glbIncludes->first)
      glbIncludes->first->value = ListValue(geninc);
    else
      glbIncludes = lst_append(glbIncludes, geninc);
    glbIncludes = lst_push_front(WorkingDir ? WorkingDir : ".", glbIncludes);
    added = glbIncludes->first;
  }
  ~ImportSearchList() {
    if (glbIncludes && glbIncludes->first == added) lst_unlink_after(glbIncludes, glbIncludes);
  }
};

// #import and #using differ in their texts, their declaration names and
// their attributes.
struct ImportKind {
  const char* directive;     // "import"
  const char* bad_syntax;    // "bad #import syntax"
  const char* trace;         // "do_import: name=%s, line=%d"
  const char* not_located;   // "#import could not locate ..."
  const char* unreadable;    // "could not read Velmor generated .inc %s for #import"
  int generator_kind;
  bool attributes;
};

const ImportKind kImport = {
    "import", "bad #import syntax", "do_import: name=%s, line=%d",
    "#import could not locate %s containing C++ definitions for type library",
    "could not read Velmor generated .inc %s for #import", GEN_TYPELIB, true};
const ImportKind kUsing = {
    "using", "bad #using syntax", "do_using: name=%s, line=%d",
    "#using could not locate %s containing C++ definitions for assembly",
    "could not read Velmor generated .inc %s for #using", GEN_ASSEMBLY, false};

// The declaration file a type library's #import includes: the name with its
// extension replaced by "tlh" (a name without an extension stays).
char* typelib_declaration_name(const char* name) {
  const char* slash = std::strrchr(name, '/');
  const char* dot = std::strrchr(slash ? slash : name, '.');
  if (!dot) return pool_strdup(name);
  size_t keep = static_cast<size_t>(dot - name) + 1;
  char* decl = static_cast<char*>(pool_alloc(keep + 4));
  std::memcpy(decl, name, keep);
  std::memcpy(decl + keep, "tlh", 4);
  return decl;
}

void do_import_like(const ImportKind& kind) {
  gen_complete_frefs(nullptr, 1, nullptr);
  int code, next;
  DirectiveToken after;
  char* name = read_name_token(&code, &after, &next);
  if (code == PP_IDENT)
    msg_warning("expected string or file specifier, continuing with identifier %s", name);
  else if (!name)
    msg_error(kind.bad_syntax, 0);
  if (trace_includes()) trace_line(kind.trace, name ? name : "???", LineNumber);

  char* rename = nullptr;
  if (name && kind.attributes && next == PP_IDENT && std::strcmp(after.text, "rename_namespace") == 0) {
    DirectiveToken a;
    pp_scan(&a, 1);
    next = pp_scan(&a, 1);
    if (next == PP_STRING) rename = pool_strdup(a.text);
  }
  dir_skip_after_token(next);
  if (!name) return;

  ImportSearchList search;
  char* normalized = pool_strdup(path_normalize(name));
  char* decl;
  if (kind.generator_kind == GEN_TYPELIB) {
    if (opt_lci) str_lower(normalized);
    decl = typelib_declaration_name(normalized);
  } else {
    decl = pool_strcat2(normalized, ".inc");
    if (opt_lci) str_lower(decl);
  }
  PoolList* list = (code == PP_FILESPEC && kind.generator_kind == GEN_TYPELIB) ? user_list_rest()
                                                                              : glbIncludes;
  if (open_include(decl, glbPriorityIncludes, list, nullptr, 1, OI_QUIET)) return;

  char* generated = generate_inc(normalized, WorkingDir ? WorkingDir : ".", kind.generator_kind);
  if (!generated) {
    msg_error(kind.not_located, decl);
    if (opt_pconfig) search_path_env("PATH");
    return;
  }
  filedef* file = open_include(generated, nullptr, nullptr, nullptr, 1, OI_QUIET | OI_FORCE);
  if (!file) {
    msg_error(kind.unreadable, generated);
  } else if (rename) {
    auto* r = static_cast<ImportRename*>(pool_alloc(sizeof(ImportRename)));
    r->file = file;
    r->rename = rename;
    glbImportRenames = lst_append(glbImportRenames, r);
    if (trace_includes())
      trace_line("do_import recorded rename=%s for file=%lx/%s", rename, addr(file), lx_file_name(file));
  }
  xfree(generated);
}

}  // namespace

char* do_include_parse(int* system) {
  gen_complete_frefs(nullptr, 1, nullptr);
  DirectiveToken t;
  int column_before = lx_column;
  const uint64_t source_before = cur_input ? cur_input->serial : 0;
  pp_include_name = 1;
  int code = pp_scan(&t, 1);
  pp_include_name = 0;
  char* name = nullptr;
  if (code == PP_FILESPEC || code == PP_STRING) {
    name = pool_strdup(t.text);
    DirectiveToken after;
    int next = pp_scan(&after, 1);
    while (code == PP_STRING && next == PP_STRING) {
      name = pool_strcat2(name, after.text);
      next = pp_scan(&after, 1);
    }
    dir_skip_after_token(next);
  } else {
    msg_syntax("warning", "bad include syntax at", code == PP_IDENT ? t.text : "");
    // The name is the rest of the line from the start of that token.
    if (code != PP_EOL && !pp_take_line_end()) {
      int consumed = cur_input && cur_input->serial == source_before ? lx_column - column_before : 0;
      name = rest_of_line_name(consumed > 0 ? consumed : 0);
    }
  }
  if (name) name = tidy_name(name);
  *system = code == PP_FILESPEC ? 1 : 0;
  if (trace_includes())
    trace_line("do_include_parse: name=%s, line=%d, issysincl=%d", name ? name : "???", LineNumber,
               *system);
  return name;
}

void do_include() {
  int system = 0;
  char* name = do_include_parse(&system);
  if (name) include_file(name, system);
}

void include_file(const char* name, int system) {
  if (!system)
    open_include(name, glbPriorityIncludes, glbIncludes, nullptr, 0, 0);
  else if (!opt_sysincfirst)
    open_include(name, glbPriorityIncludes, user_list_rest(), nullptr, 0, 0);
  else
    open_include(name, glbPriorityIncludes, glbSysincludes, user_list_rest(), 0, 0);
  mark_class_include();
}

void do_include_next() {
  int system = 0;
  char* name = do_include_parse(&system);
  if (!name) return;
  PoolList* dirs = nullptr;
  for (int depth = nestcount < kMaxIncludeDepth ? nestcount : kMaxIncludeDepth - 1; depth >= 1;
       --depth) {
    const filedef* f = lx_filestack[depth];
    size_t dir_len;
    if (f && ends_with_name(lx_file_name(f), name, &dir_len)) {
      char* dir = static_cast<char*>(pool_memdup(lx_file_name(f), dir_len, dir_len + 1));
      dirs = lst_append(dirs, dir);
    }
  }
  PoolList* list = removedirs(dirs, glbIncludes);
  if (trace_includes())
    trace_line("do_include_next WorkingDir=%s glbIncludes=%d,%lx includes=%d,%lx",
               WorkingDir ? WorkingDir : "", list_size(glbIncludes), addr(glbIncludes),
               list_size(list), addr(list));
  open_include(name, glbPriorityIncludes, list, nullptr, 0, 0);
  mark_class_include();
}

PoolList* removedirs(PoolList* dirs, PoolList* list) {
  if (maint_bit(2))
    trace_line(">removedirs orglist=%d,%lx remlist=%d,%lx", list_size(list), addr(list),
               list_size(dirs), addr(dirs));
  PoolList* result = list;
  bool found = false;
  for (PoolNode* d = dirs ? dirs->first : nullptr; d; d = d->next) {
    const char* dir = d->value.as<const char>();
    PoolList* kept = nullptr;
    for (PoolNode* e = result ? result->first : nullptr; e; e = e->next) {
      const char* entry = e->value.as<const char>();
      if (entry && dir && IsIncDirSame(entry, dir))
        found = true;
      else if (found)
        kept = lst_append(kept, e->value);
    }
    if (found) result = kept;
    if (maint_bit(2))
      trace_line("--removedirs orgrun=%d,%lx remrun=%d,%lx", list_size(list), addr(list),
                 list_size(result), addr(result));
  }
  if (maint_bit(2)) trace_line("<removedirs result=%d,%lx", list_size(result), addr(result));
  return result;
}

int IsIncDirSame(const char* dir1, const char* dir2) {
  auto equal = [](const char* a, const char* b) {
    return opt_lc ? strcasecmp(a, b) == 0 : std::strcmp(a, b) == 0;
  };
  if (equal(dir1, dir2)) {
    if (maint_bit(2)) trace_line("---IsIncDirSame dir1=%s dir2=%s -> is strequal", dir1, dir2);
    return 1;
  }
  // dir1 as the tail of dir2: all of it, after a "/", or starting with one.
  size_t n1 = std::strlen(dir1), n2 = std::strlen(dir2);
  if (n1 > 0 && n1 < n2) {
    const char* tail = dir2 + n2 - n1;
    const char* first = opt_lc ? strcasestr(dir2, dir1) : std::strstr(dir2, dir1);
    if (first == tail && equal(tail, dir1) && (tail[-1] == '/' || dir1[0] == '/')) {
      if (maint_bit(2))
        trace_line("---IsIncDirSame dir1=%s dir2=%s substr=%s -> is substr", dir1, dir2, tail);
      return 1;
    }
  }
  char abs[kPathBufSize];
  int rc = 0;
  if (n1 < sizeof abs) {
    std::memcpy(abs, dir1, n1 + 1);
    if (MkAbsolute(abs, StartDir[0] ? StartDir : nullptr, true, true)) rc = equal(abs, dir2) ? 1 : 0;
  }
  if (maint_bit(2))
    trace_line("---IsIncDirSame dir1=%s dir2=%s abspath=%s BaseDir=%s -> rc=%d", dir1, dir2,
               n1 < sizeof abs ? abs : dir1, StartDir, rc);
  return rc;
}

void do_import() { do_import_like(kImport); }
void do_using() { do_import_like(kUsing); }

void search_path_env(const char* variable) {
  const char* value = std::getenv(variable);
  if (value && *value) fprintf(glbMsgFile, "    Search path: %s\n", value);
}
