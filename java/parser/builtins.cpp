// The built-in packages and classes, the class path and the class search's
// per-invocation state.
//
// Every class has a base, every string literal a type and every class
// literal a type before any class file is read: java.lang's Object, String
// and Class exist from the start of every invocation, as placeholders that
// a source or class file of java.lang may later fill. java.lang's member
// scope is a base of the global scope, so every lookup that searches base
// scopes finds its classes from anywhere.
#include "classes.h"

#include "class_search.h"
#include "file_status.h"
#include "jar_archive.h"
#include "messages.h"
#include "seams.h"
#include "types.h"
#include "writer.h"

namespace jv {

JavaBuiltins jav_builtins = {};
ClassSearchState jav_search = {};

namespace {

// Whether the invocation's own option words have been read (the class path
// they give checked): a -cp word after that, from a source's
// #pragma cmdflag, is checked as it comes.
bool classpath_checked = false;

// A class-path entry that is neither a directory nor a jar whose directory
// reads gives nothing to any search, silently; the user learns which word
// it was. A colon-separated list is one such word.
void check_classpath_entry(const char* path) {
  int kind = file_kind(path);
  if (kind == 1) return;
  if (kind == 2) {
    JarArchive* jar = jarOpen(path);
    bool readable = jar && !jar->entries.empty();
    if (jar) jarClose(jar);
    if (readable) return;
  }
  utlInformation(2, "Warning: class path entry %s is no directory and no readable jar\n", path, nullptr);
}

}  // namespace

defn* javMakeBuiltinDef(int type_kind, const char* name) {
  if (defn* found = st_get_defn(name, type_kind)) {
    st_reopen_scope(found->typeof ? st_get_defof(found->typeof) : nullptr);
    return found;
  }
  defn* d = st_add_defn(DK_TAG, name);
  typedecl* t = st_add_typedecl(type_kind);
  st_add_typeof(d, t);
  gen_classref(d, kZeroPos, 0);
  d->flags |= DF_FORWARD | DF_IMPORT_PENDING;
  st_add_scope(name);
  st_add_defof(d, t, st_get_current_scope());
  return d;
}

void javInitBuiltins() {
  jav_search.classpath = lst_append(nullptr, ".");
  classpath_checked = false;
  jav_forget_missing_paths();
  jav_forget_import_requests();
  jav_search.pending_imports = nullptr;
  jav_search.pending_static = nullptr;
  jav_search.deferred_imports = nullptr;
  jav_search.ignoreImports = 0;
  jav_note_invocation_sources(nullptr, 0);
  semResetFileImports();
  scope* global = st_get_global_scope();
  st_reopen_scope(global);

  javMakeBuiltinDef(DK_NAMESPACE, "java");
  glbJavaLangPackage = javMakeBuiltinDef(DK_NAMESPACE, "lang");
  scope* lang = st_get_defof(glbJavaLangPackage->typeof);
  st_add_derivedfrom(global, lang);

  defn** classes[] = {&jav_builtins.object_class, &jav_builtins.string_class, &jav_builtins.class_class};
  const char* names[] = {"Object", "String", "Class"};
  for (int i = 0; i < 3; i++) {
    st_reopen_scope(lang);
    *classes[i] = javMakeBuiltinDef(DK_CLASS, names[i]);
  }
  typedecl** refs[] = {&jav_builtins.object_ref, &jav_builtins.string_ref, &jav_builtins.class_ref};
  for (int i = 0; i < 3; i++) {
    *refs[i] = st_add_typedecl(DK_RENAME);
    st_add_typeof(*refs[i], *classes[i]);
  }
  jav_builtins.string_type = sem_as_type(jav_builtins.string_class->typeof);
  st_reopen_scope(global);
}

defn* javEnumClass() {
  scope* lang = glbJavaLangPackage && glbJavaLangPackage->typeof ? st_get_defof(glbJavaLangPackage->typeof) : nullptr;
  if (!lang) return nullptr;
  if (defn* found = st_get_defn_in_scope("Enum", lang, DK_TAG, 0)) return found;
  scope* saved = st_get_current_scope();
  st_reopen_scope(lang);
  defn* made = javMakeBuiltinDef(DK_CLASS, "Enum");
  st_reopen_scope(saved);
  return made;
}

void javAddClasspath(const char* path) {
  jav_search.classpath = lst_append(jav_search.classpath, pool_strdup(path));
  if (classpath_checked) check_classpath_entry(path);
}

void javCheckClasspath() {
  for (const PoolNode* n = jav_search.classpath ? jav_search.classpath->first : nullptr; n; n = n->next)
    if (const char* entry = n->value.as<const char>()) check_classpath_entry(entry);
  classpath_checked = true;
}

void javClearIgnoreImports() { jav_search.ignoreImports = 0; }

}  // namespace jv
