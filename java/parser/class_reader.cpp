// The class-file reader (see class_reader.h): one class file, from a
// directory or a jar entry (stored or raw-deflated), becomes the definitions
// a small declaration of the class would give, written into a section of
// the class file's own.
//
// The reader walks the file once: magic number, version, constant pool,
// access flags and names, interfaces, fields, methods and class attributes.
// A file that ends early reports it once and stops at the next check; a
// table being read stops at the missing element, so nothing is made of
// bytes that are not there. Names from the file go into records and paths
// as they are, so a class whose file or class name holds a quote or control
// character is not read. Method bodies are never looked at.
//
// While a file is read, classes it names are only made known as
// placeholders: their import requests are queued by the class search
// (javReadingClassFile) and run after the reader has returned.
#include "class_reader.h"

#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "class_pool.h"
#include "classes.h"
#include "decl_state.h"
#include "diag.h"
#include "file_written.h"
#include "messages.h"
#include "paths.h"
#include "pool.h"
#include "run_state.h"
#include "trace_bits.h"
#include "types.h"
#include "writer.h"

namespace jv {

SourcePos jav_classfile_pos;

namespace {

bool reading = false;

// Bit 0x40 of a file record's flags: the file is a class file.
constexpr uint16_t kClassFileFlag = 0x40;
// The class-file format's own limit on array dimensions.
constexpr int kMaxDimensions = 255;
constexpr uint32_t kMagic = 0xCAFEBABE;

enum : uint32_t {
  ACC_PUBLIC = 0x0001, ACC_PRIVATE = 0x0002, ACC_PROTECTED = 0x0004, ACC_STATIC = 0x0008, ACC_FINAL = 0x0010,
  ACC_SYNCHRONIZED = 0x0020, ACC_VOLATILE = 0x0040, ACC_VARARGS = 0x0080, ACC_NATIVE = 0x0100, ACC_INTERFACE = 0x0200,
  ACC_ABSTRACT = 0x0400, ACC_SYNTHETIC = 0x1000, ACC_MODULE = 0x8000,
};

bool trace_steps() { return tr(TR_GENERAL | TR_JAVA); }

// The access-flag mapping of fields and methods: class-file flag, modifier.
struct FlagMap {
  uint32_t flag;
  uint16_t modifier;
  bool fields;
  bool methods;
};
constexpr FlagMap kFlagMap[] = {
    {ACC_PUBLIC, MOD_PUBLIC, true, true},         {ACC_PRIVATE, MOD_PRIVATE, true, true},
    {ACC_PROTECTED, MOD_PROTECTED, true, true},   {ACC_STATIC, MOD_STATIC, true, true},
    {ACC_FINAL, MOD_FINAL, true, true},           {ACC_SYNCHRONIZED, MOD_SYNCHRONIZED, false, true},
    {ACC_VOLATILE, MOD_VOLATILE, true, false},    {ACC_NATIVE, MOD_NATIVE, false, true},
    {ACC_ABSTRACT, MOD_ABSTRACT, false, true},
};

uint16_t member_modifiers(uint32_t flags, bool method) {
  uint16_t modifiers = 0;
  for (const FlagMap& m : kFlagMap)
    if ((flags & m.flag) && (method ? m.methods : m.fields)) modifiers |= m.modifier;
  return modifiers;
}

// A class has one modifier at most.
uint16_t class_modifiers(uint32_t flags) {
  if (flags & ACC_PUBLIC) return MOD_PUBLIC;
  if (flags & ACC_FINAL) return MOD_FINAL;
  if (flags & ACC_ABSTRACT) return MOD_ABSTRACT;
  return 0;
}

scope* members_of(const defn* d) { return d && d->typeof ? st_get_defof(d->typeof) : nullptr; }

typedecl* rename_of(defn* d) {
  typedecl* r = st_add_typedecl(DK_RENAME);
  st_add_typeof(r, d);
  return r;
}

// A package or enclosing class on the way to the class: its class reference
// is written into the class file's own section every time, even when a
// source named it first, because the class file's database may be loaded
// before the source's and must declare its own containers. Its member scope
// becomes current.
void enter_component(defn* d) {
  gen_classref(d, jav_classfile_pos, 1);
  d->flags &= ~DF_IMPORT_PENDING;
  if (scope* members = members_of(d)) st_reopen_scope(members);
}

// A class first met as the enclosing class of a nested one is a class of its
// own, with members of its own: a placeholder made known so keeps its import
// request. Its pending flag is what makes a use ask for it, and writing its
// class reference clears that flag, so it is asked for then (String names
// System.Logger; a body then calls System.currentTimeMillis(), which found
// System's flag clear and never read it). The request waits until the
// current class file has been read.
void request_enclosing(defn* d) {
  if ((d->flags & DF_IMPORT_PENDING) && (d->flags & DF_FORWARD)) javRequestImportFromDef(d, nullptr);
}

// Fills `r.data` with the class file's bytes; `r.length` becomes the number
// of bytes actually obtained.
void fill_data(ClassReader& r, const char* entry, int fd, uint32_t length, uint32_t compressed) {
  r.data.assign(static_cast<size_t>(length) + 16, 0);
  auto read_into = [fd](uint8_t* to, uint32_t want) {
    uint32_t got = 0;
    while (got < want) {
      ssize_t n = ::read(fd, to + got, want - got);
      if (n <= 0) break;
      got += static_cast<uint32_t>(n);
    }
    return got;
  };
  if (compressed == 0) {
    r.length = read_into(r.data.data(), length);
    return;
  }
  std::vector<uint8_t> packed(static_cast<size_t>(compressed) + 1);
  uint32_t got = read_into(packed.data(), compressed);
  z_stream z{};
  int result = inflateInit2(&z, -15);
  if (result == Z_OK) {
    z.next_in = packed.data();
    z.avail_in = got;
    z.next_out = r.data.data();
    z.avail_out = length;
    result = inflate(&z, Z_FINISH);
    r.length = length - z.avail_out;
    inflateEnd(&z);
  }
  if (result != Z_STREAM_END) {
    std::string code = std::to_string(result);
    std::string format = "compressed .class file warning " + code + " for %s\n";
    utlInformation(2, format.c_str(), entry, nullptr);
  }
}

// Reads one descriptor at `p` and leaves `p` on its last character; null
// and a diagnostic for a descriptor it does not know. `in_method`: inside a
// method descriptor, where another method descriptor cannot stand.
symrec* read_descriptor(const char*& p, bool in_method);

// The rest of the descriptor is shown and taken as read: the cursor is left
// on its last character.
symrec* unexpected_type(const char*& p) {
  msg_syntax("warning", "unexpected JVM type in signature", p);
  if (*p != '\0') p += std::strlen(p) - 1;
  return nullptr;
}

symrec* read_method_descriptor(const char*& p) {
  scope* saved = st_get_current_scope();
  st_add_scope("imported method");
  scope* params = st_get_current_scope();
  typedecl* functype = st_add_typedecl(DK_FUNCTYPE);
  st_add_defof(nullptr, functype, params);
  p++;
  while (*p != '\0' && *p != ')') {
    symrec* type = read_descriptor(p, true);
    defn* param = st_add_defn(DK_PARAMETER, "");
    st_add_typeof(param, type);
    if (*p != '\0') p++;
  }
  if (*p == ')') {
    p++;
    if (*p != '\0') st_add_typeof(functype, read_descriptor(p, true));
  }
  st_reopen_scope(saved);
  return functype;
}

symrec* read_descriptor(const char*& p, bool in_method) {
  // Array dimensions are counted, not recursed into.
  int dimensions = 0;
  while (*p == '[') {
    if (++dimensions > kMaxDimensions) return unexpected_type(p);
    p++;
  }
  symrec* type = nullptr;
  switch (*p) {
    case 'B': type = sem_types.byte_type; break;
    case 'C': type = sem_types.char_type; break;
    case 'D': type = sem_types.double_type; break;
    case 'F': type = sem_types.float_type; break;
    case 'I': type = sem_types.int_type; break;
    case 'J': type = sem_types.long_type; break;
    case 'S': type = sem_types.short_type; break;
    case 'V': type = sem_types.void_type; break;
    case 'Z': type = sem_types.bool_type; break;
    case 'L': {
      const char* end = std::strchr(p + 1, ';');
      size_t n = end ? static_cast<size_t>(end - (p + 1)) : std::strlen(p + 1);
      std::string name(p + 1, n);
      defn* klass = ClassFromFullname(name.data());
      p += n + (end ? 1 : 0);  // on the ';', or on the last character
      type = klass ? rename_of(klass) : nullptr;
      break;
    }
    case '(':
      if (in_method || dimensions > 0) return unexpected_type(p);
      return read_method_descriptor(p);
    default: return unexpected_type(p);
  }
  for (int i = 0; i < dimensions && type; i++) {
    typedecl* array = st_add_typedecl(DK_ARRAY);
    st_add_typeof(array, type);
    type = array;
  }
  return type;
}

symrec* readSignature(const char* descriptor) {
  const char* p = descriptor;
  if (*p == '\0') {
    msg_syntax("warning", "unexpected JVM type in signature", p);
    return nullptr;
  }
  return read_descriptor(p, false);
}

// Skips the attributes of a field or method: answers whether one of them
// is "Synthetic" (the member is dropped).
bool read_member_attributes(ClassReader& r, bool method) {
  bool synthetic = false;
  uint32_t count = readU2(r);
  for (uint32_t i = 0; i < count && !class_read_failed(r); i++) {
    uint32_t name_index = readU2(r);
    const char* name = poolString(r, name_index);
    uint32_t length = readU4(r);
    if (class_read_failed(r)) break;
    uint32_t start = r.cursor;
    if (std::strcmp(name, "Synthetic") == 0) {
      synthetic = true;
    } else if (!method && std::strcmp(name, "ConstantValue") == 0) {
      readU2(r);
    } else if (method && std::strcmp(name, "Exceptions") == 0) {
      uint32_t n = readU2(r);
      for (uint32_t k = 0; k < n && !class_read_failed(r); k++) readU2(r);
    }
    // Every attribute ends where its length says.
    uint32_t used = r.cursor - start;
    if (used < length) skipBytes(r, length - used);
  }
  return synthetic;
}

// One entry of the fields or methods table: its access flags, name and
// descriptor, and whether a "Synthetic" attribute marks it.
struct Member {
  uint32_t flags;
  const char* name;
  const char* descriptor;
  bool synthetic;
};

// Reads the next entry of the fields or methods table; false when the data
// ended in it.
bool read_member(ClassReader& r, bool method, Member& m) {
  m.flags = readU2(r);
  m.name = poolString(r, readU2(r));
  m.descriptor = poolString(r, readU2(r));
  m.synthetic = read_member_attributes(r, method);
  return !class_read_failed(r);
}

void readFields(ClassReader& r) {
  uint32_t count = readU2(r);
  Member m{};
  for (uint32_t i = 0; i < count && !class_read_failed(r); i++) {
    if (!read_member(r, false, m)) break;
    if (m.synthetic) continue;
    defn* field = st_add_defn(DK_STRUCTMEMB, m.name);
    st_set_pos(field, jav_classfile_pos.file, 0, 0);
    st_add_typeof(field, readSignature(m.descriptor));
    field->modifiers = member_modifiers(m.flags, false);
    gen_def(field, nullptr, glbClassPath);
  }
}

void readMethods(ClassReader& r, defn* klass) {
  uint32_t count = readU2(r);
  Member m{};
  for (uint32_t i = 0; i < count && !class_read_failed(r); i++) {
    if (!read_member(r, true, m)) break;
    if (m.synthetic || (m.flags & ACC_SYNTHETIC)) continue;
    uint32_t flags = m.flags;
    const char* name = m.name;
    const char* descriptor = m.descriptor;
    bool constructor = std::strcmp(name, "<init>") == 0;
    if (constructor) name = pool_strcat2("@", klass->name);
    defn* method = st_add_defn(DK_FUNCTION, name);
    symrec* type = readSignature(descriptor);
    if (constructor && type && type->kind == DK_FUNCTYPE) st_add_typeof(type, rename_of(klass));
    st_add_typeof(method, type);
    if (type && type->kind == DK_FUNCTYPE) st_set_container(static_cast<typedecl*>(type)->params, method);
    method->modifiers = member_modifiers(flags, true);
    if (flags & ACC_VARARGS) sem_mark_variable_arity(method);
    gen_classfile_func(method, glbClassPath);
  }
}

bool is_skipped_class_attribute(const char* name) {
  static const char* const kSkipped[] = {
      "BootstrapMethods", "EnclosingMethod", "Synthetic", "Signature", "RuntimeVisibleAnnotations",
      "RuntimeInvisibleAnnotations", "RuntimeVisibleParameterAnnotations", "RuntimeInvisibleParameterAnnotations",
      "RuntimeVisibleTypeAnnotations", "RuntimeInvisibleTypeAnnotations", "AnnotationDefault", "MethodParameters",
      "SourceDebugExtension",
  };
  for (const char* s : kSkipped)
    if (std::strcmp(name, s) == 0) return true;
  return false;
}

// An inner class named by InnerClasses is made known (not read).
void read_inner_classes(ClassReader& r, uint32_t this_index, const char* attribute) {
  uint32_t count = readU2(r);
  if (trace_steps()) trace_line("readAttributes %s InnerClasses %u", attribute, count);
  for (uint32_t i = 0; i < count && !class_read_failed(r); i++) {
    uint32_t inner = readU2(r);
    uint32_t outer = readU2(r);
    uint32_t inner_name = readU2(r);
    uint32_t flags = readU2(r);
    if (class_read_failed(r)) break;
    if (tr(TR_GENERAL | TR_JAVA))
      trace_line("-readAttributes classindex=%u inner_class_info_index=%u innerName=%s inner_name_index=%s "
                 "outer_class_info_index=%u outerName=%s inner_class_access_flags=%x",
                 this_index, inner, poolClassName(r, inner), poolString(r, inner_name), outer,
                 poolClassName(r, outer), flags);
    if (inner != 0 && inner != this_index && outer != 0 && inner_name != 0 && !(flags & ACC_PRIVATE)) {
      std::string name = poolClassName(r, inner);
      ClassFromFullname(name.data());
    }
  }
}

void readAttributes(ClassReader& r, uint32_t this_index) {
  uint32_t count = readU2(r);
  for (uint32_t i = 0; i < count && !class_read_failed(r); i++) {
    const char* name = poolString(r, readU2(r));
    uint32_t length = readU4(r);
    if (class_read_failed(r)) break;
    uint32_t start = r.cursor;
    if (std::strcmp(name, "SourceFile") == 0) {
      readU2(r);
    } else if (std::strcmp(name, "Deprecated") == 0 || is_skipped_class_attribute(name)) {
    } else if (std::strcmp(name, "InnerClasses") == 0) {
      read_inner_classes(r, this_index, name);
    } else {
      javClassFileWarning("unexpected class attribute %s in .class file %s", name, r.name);
    }
    uint32_t used = r.cursor - start;
    if (used < length) skipBytes(r, length - used);
  }
}

// The definitions and globals a class file's reading changes, put back
// when it ends.
struct SavedState {
  scope* current = st_get_current_scope();
  const char* class_path = glbClassPath;
  const char* package_path = glbPackagePath;
  defn* open_class = glbOpenClass;
  defn* open_def = glbOpenDef;
  scope* package_scope = glbPackageScope;
  void restore() const {
    st_reopen_scope(current);
    glbPackageScope = package_scope;
    glbClassPath = class_path;
    glbPackagePath = package_path;
    glbOpenClass = open_class;
    glbOpenDef = open_def;
  }
};

// The file record of the class file: the absolute class-file path, or the
// absolute jar path, "/" and the entry. Null (the reason reported) when
// its name cannot stand in a record.
filedef* class_file_record(const char* path, const char* entry) {
  char buffer[kPathBufSize];
  std::snprintf(buffer, sizeof buffer, "%s", path);
  if (std::strlen(path) >= sizeof buffer || !MkAbsolute(buffer, nullptr, false, glbOpt.keeplinks)) return nullptr;
  std::string name = buffer;
  if (entry) name += std::string("/") + entry;
  if (vdb_file_written(VdbWritten::untested, name.c_str(), nullptr, true, nullptr) == VdbWritten::refused)
    return nullptr;
  filedef* file = st_add_file(name.c_str());
  file->flags |= kClassFileFlag;
  return file;
}

// An internal class name taken apart: its packages (split at '/') and,
// within the last component, the enclosing classes and the class (split at
// '$'). A '$' at either end of the last component or beside another '$' is
// part of a name, not a separator (compilers name classes "Main$" or
// "Outer$$Lambda"). False for a name with an empty package component.
struct NameParts {
  std::vector<std::string> packages;
  std::vector<std::string> classes;  // enclosing classes, then the class
};

bool split_internal_name(const std::string& text, NameParts& parts) {
  size_t slash = text.rfind('/');
  size_t from = 0;
  if (slash != std::string::npos) {
    for (size_t to; from <= slash; from = to + 1) {
      to = text.find('/', from);
      if (to == from) return false;
      parts.packages.push_back(text.substr(from, to - from));
    }
  }
  const std::string last = text.substr(from);
  if (last.empty()) return false;
  size_t start = 0;
  for (size_t i = 1; i + 1 < last.size(); i++)
    if (last[i] == '$' && last[i - 1] != '$' && last[i + 1] != '$' && i > start) {
      parts.classes.push_back(last.substr(start, i - start));
      start = i + 1;
    }
  parts.classes.push_back(last.substr(start));
  return true;
}

// One component made known: semBuildQualId with the class-file position and
// a pool copy of the name (kind 0 a package, 2 a class).
defn* resolve_component(defn* prev, const std::string& name, int kind) {
  return semBuildQualId(prev, jav_classfile_pos, nullptr, pool_strdup(name.c_str()), jav_classfile_pos, kind);
}

// The package and the enclosing classes of the class being read, each made
// known and entered in turn; answers the class's simple name (a pool text),
// or null when a component cannot be made known.
const char* enter_package_and_outers(const NameParts& parts) {
  defn* prev = nullptr;
  glbClassPath = "";
  st_reopen_scope(st_get_global_scope());
  for (const std::string& package : parts.packages) {
    prev = resolve_component(prev, package, 0);
    if (!prev) return nullptr;
    enter_component(prev);
  }
  if (prev) glbClassPath = sem_text(prev) ? sem_text(prev) : "";
  glbPackagePath = glbClassPath;
  for (size_t i = 0; i + 1 < parts.classes.size(); i++) {
    prev = resolve_component(prev, parts.classes[i], 2);
    if (!prev) return nullptr;
    request_enclosing(prev);
    enter_component(prev);
    glbClassPath = glbPackagePath = sem_text(prev) ? sem_text(prev) : "";
  }
  const char* simple = pool_strdup(parts.classes.back().c_str());
  if (trace_steps()) trace_line("-ReadClassFile determined class %s", simple);
  return simple;
}

// One element of an extends or implements chain at the class-file position.
ClassSeq* base_element(const ClassReader& r, uint32_t index, ClassSeq* next) {
  std::string name = poolClassName(r, index);
  auto* e = static_cast<ClassSeq*>(pool_alloc(sizeof(ClassSeq), TAG_NAMESEQ));
  *e = ClassSeq{next, ClassFromFullname(name.data()), jav_classfile_pos.file, 0, 0};
  return e;
}

// Steps 6 to 15 on a reader whose pool is read: null when the class is not
// read.
defn* read_class(ClassReader& r, const char* path, const char* entry) {
  uint32_t access = readU2(r);
  uint32_t this_index = readU2(r);
  uint32_t super_index = readU2(r);
  uint32_t interface_count = readU2(r);
  if (class_read_failed(r)) return nullptr;
  std::vector<uint32_t> interfaces;
  for (uint32_t i = 0; i < interface_count && !class_read_failed(r); i++) interfaces.push_back(readU2(r));
  if (class_read_failed(r)) return nullptr;
  if (access & ACC_MODULE) {
    // A module description: no class to make.
    if (trace_steps()) trace_line("-ReadClassFile %s is a module description; not read", r.name);
    return nullptr;
  }
  const char* name = poolClassName(r, this_index);
  if (*name == '\0') return nullptr;
  NameParts parts;
  if (!split_internal_name(name, parts)) {
    if (trace_steps()) trace_line("-ReadClassFile %s: no class name: %s", r.name, name);
    return nullptr;
  }
  if (!vdb_file_name_writable(name)) {
    vdb_file_written(VdbWritten::untested, name, nullptr, true, nullptr);
    return nullptr;
  }
  filedef* file = class_file_record(path, entry);
  if (!file) return nullptr;
  jav_classfile_pos = SourcePos{file, 0, 0};

  ClassFileResume resume;
  gen_begin_classfile(&resume, file, 'V');
  SavedState saved;
  glbOpenDef = nullptr;
  // Names in a class file are whole: one of no package is in the global
  // scope, whatever source is being parsed when the file is read.
  glbPackageScope = nullptr;

  defn* klass = nullptr;
  if (const char* simple = enter_package_and_outers(parts)) {
    scope* home = st_get_current_scope();
    ClassSeq* extends = super_index != 0 ? base_element(r, super_index, nullptr) : nullptr;
    ClassSeq* implements = nullptr;
    for (uint32_t index : interfaces) implements = base_element(r, index, implements);
    st_reopen_scope(home);
    int type_kind = (access & ACC_INTERFACE) ? DK_TEMPLTYPE : DK_CLASS;
    klass = semCreateClass(simple, type_kind, class_modifiers(access), jav_classfile_pos, extends, implements);
    glbClassPath = sem_text(klass) ? sem_text(klass) : "";
    glbOpenClass = klass;
    if (!class_read_failed(r)) {
      if (trace_steps()) trace_line("-ReadClassFile reading fields cdef=%lx", hx(klass));
      readFields(r);
    }
    if (!class_read_failed(r)) {
      if (trace_steps()) trace_line("-ReadClassFile reading methods cdef=%lx", hx(klass));
      readMethods(r, klass);
    }
    if (!class_read_failed(r)) {
      if (trace_steps()) trace_line("-ReadClassFile reading attributes cdef=%lx", hx(klass));
      readAttributes(r, this_index);
    }
    gen_endaggr(klass, jav_classfile_pos);
  }
  gen_end_classfile(resume);
  saved.restore();
  return klass;
}

defn* read_class_file(const char* path, const char* entry, int fd, uint32_t length, uint32_t compressed) {
  ClassReader r;
  r.name = path;
  fill_data(r, entry, fd, length, compressed);
  uint32_t magic = readU4(r);
  if (magic != kMagic) {
    if (entry)
      utlInformation(3, ".class file %s/%s incorrect magic number\n", path, entry);
    else
      utlInformation(3, ".class file %s incorrect magic number\n", path, nullptr);
    return nullptr;
  }
  uint32_t minor = readU2(r);
  uint32_t major = readU2(r);
  if (!class_read_failed(r) && (major < 45 || (major == 45 && minor < 3) || major > 53))
    javClassFileWarning(".class file %s has unsupported version %u.%u", path, major, minor);
  if (!readConstantPool(r)) return nullptr;
  return read_class(r, path, entry);
}

}  // namespace

defn* ReadClassFile(const char* path, const char* entry, int fd, uint32_t length, uint32_t compressed) {
  if (tr(TR_GENERAL1 | TR_GENERAL | TR_JAVA))
    trace_line(">ReadClassFile pathToFile=%s pathInJar=%s uncompressedLength=%u compressedLength=%u", path,
               entry ? entry : "./.", length, compressed);
  if (reading || !path) return nullptr;
  reading = true;
  class_clear_error_mark();
  defn* klass = read_class_file(path, entry, fd, length, compressed);
  reading = false;
  if (tr(TR_GENERAL1 | TR_GENERAL | TR_JAVA))
    trace_line("<ReadClassFile cdef=%lx sem_cur_class=%lx sem_cur_function=%lx", hx(klass), hx(glbOpenClass),
               hx(glbOpenDef));
  return klass;
}

bool javReadingClassFile() { return reading; }

defn* ClassFromFullname(char* text) {
  NameParts parts;
  if (!text || !split_internal_name(text, parts)) return nullptr;
  defn* prev = nullptr;
  for (const std::string& package : parts.packages)
    if (!(prev = resolve_component(prev, package, 0))) return nullptr;
  for (size_t i = 0; i < parts.classes.size(); i++) {
    if (!(prev = resolve_component(prev, parts.classes[i], 2))) return nullptr;
    if (prev->flags & DF_IMPORT_PENDING) {
      if (i + 1 < parts.classes.size()) request_enclosing(prev);
      gen_classref(prev, jav_classfile_pos, 1);
      prev->flags &= ~DF_IMPORT_PENDING;
    }
  }
  // A class already read answers its request at once ("already there").
  if (tr(TR_GENERAL | TR_JAVA)) trace_line("ClassFromFullname causing %lx/%s to be imported", hx(prev), text);
  javRequestImportFromDef(prev, nullptr);
  return prev;
}

}  // namespace jv
