// The semantic routines' tests: a fresh symbol table with the well-known
// types and the built-in classes, as an invocation starts, and small
// builders that declare classes, methods and variables through the routines
// themselves. What the routines write is read from the recording writer.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "capture.h"
#include "classes.h"
#include "decl_state.h"
#include "memory.h"
#include "recording_writer.h"
#include "run_state.h"
#include "types.h"
#include "writer.h"

namespace semtest {

using namespace jv;

class SemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_messages();
    pool_release();
    st_init_once();
    st_init();
    lx_token = TokenRecord{};
    file = st_add_file("src/p/T.java");
    glbFirstProcessing = 1;
    glbOpenDef = nullptr;
    sem_parse_init();
    javInitBuiltins();
    java_writer_calls_clear();
  }
  void TearDown() override {
    reset_messages();
    glbOpenClass = nullptr;
    glbOpenDef = nullptr;
  }

  // The import requests queued for the second phase (the first pass queues
  // every request): "import a/b/C" for a class, "static C m" for a static
  // import ("*" for all members).
  static std::vector<std::string> requests() {
    std::vector<std::string> out;
    for (PoolNode* n = jav_search.pending_imports ? jav_search.pending_imports->first : nullptr; n; n = n->next) {
      std::string joined;
      PoolList* names = n->value.as<PoolList>();
      for (PoolNode* c = names ? names->first : nullptr; c; c = c->next)
        joined += (joined.empty() ? "" : "/") + std::string(c->value.as<const char>());
      out.push_back("import " + joined);
    }
    for (PoolNode* n = jav_search.pending_static ? jav_search.pending_static->first : nullptr; n; n = n->next) {
      const StaticImport* r = n->value.as<StaticImport>();
      out.push_back(std::string("static ") + (r->klass ? r->klass->name : "-") + " " + (r->member ? r->member : "*"));
    }
    return out;
  }
  static void clear_requests() {
    jav_search.pending_imports = nullptr;
    jav_search.pending_static = nullptr;
  }

  SourcePos at(int line, int column = 0) const { return SourcePos{file, line, column}; }

  // The written calls whose text begins with `prefix`.
  static std::vector<std::string> calls(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& c : java_writer_calls)
      if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
  }

  // A class (type kind 68) or interface (69) of the current scope, its body
  // ended at once; the current scope is left as it was.
  defn* klass(const char* name, int kind = DK_CLASS, ClassSeq* extends = nullptr, ClassSeq* implements = nullptr) {
    defn* c = semCreateClass(name, kind, 0, at(1), extends, implements);
    st_close_scope();
    return c;
  }

  // One element of an extends or implements chain.
  ClassSeq* seq(defn* d, ClassSeq* next = nullptr, int line = 1) {
    auto* e = static_cast<ClassSeq*>(pool_alloc(sizeof(ClassSeq), TAG_NAMESEQ));
    *e = ClassSeq{next, d, file, line, 4};
    return e;
  }

  // A method of class `owner` (null: of the current scope) with parameters
  // of the given types; a parameter name beginning with '.' is variadic.
  struct Param {
    const char* name;
    symrec* type;
  };
  defn* method(defn* owner, const char* name, symrec* result, std::initializer_list<Param> params,
               const char* signature = nullptr) {
    scope* saved = st_get_current_scope();
    defn* saved_class = glbOpenClass;
    if (owner) {
      st_reopen_scope(st_get_defof(owner->typeof));
      glbOpenClass = owner;
    }
    defn* m = semCreateMethod(name, result, 0, at(2));
    for (const Param& p : params) semDeclareParam(p.name, p.type, 0, 0, at(2), nullptr);
    if (signature) m->text = DefText{DefText::Kind::text, 0, signature};
    glbOpenClass = saved_class;
    st_reopen_scope(saved);
    return m;
  }

  // A type naming a class: a rename of it.
  static symrec* ref(defn* d) {
    typedecl* r = st_add_typedecl(DK_RENAME);
    st_add_typeof(r, d);
    return r;
  }
  static symrec* array_of(symrec* element) {
    typedecl* a = st_add_typedecl(DK_ARRAY);
    st_add_typeof(a, element);
    return a;
  }
  static PoolList* types(std::initializer_list<symrec*> list) {
    auto* out = static_cast<PoolList*>(pool_alloc(sizeof(PoolList), TAG_LISTS));
    for (symrec* t : list) out = lst_append(out, t);
    return out;
  }
  static PoolList* names(std::initializer_list<const char*> list) {
    PoolList* out = nullptr;
    for (const char* n : list) out = lst_append(out, n);
    return out;
  }

  filedef* file = nullptr;
  StreamCapture streams;
};

}  // namespace semtest
