// Macro uses: a macro name met by the preprocessor, the token layer or the
// expander, linked from the function it is used in (or from the file's
// section), and the names that a test (#ifdef, defined, #undef) finds to be
// no macro at all, which become instances of their own ("name@0").
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "filedef.h"
#include "macro_body.h"
#include "option_words.h"
#include "ref_records.h"
#include "writer_hooks.h"
#include "writer_state.h"

namespace {

bool word_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Under -encmac: the name as a whole word in the enclosing macro's body,
// linked from that macro at each line of the body where it stands after
// the last line written. Lines count from the enclosing macro's own line,
// one more at each line continuation of the body.
void link_from_enclosing(defn* macro, defn* enclosing, SourcePos pos, int mode) {
  const char* body = enclosing->body->text;
  const char* name = macro->name;
  size_t length = std::strlen(name);
  std::string source = gen_defname(enclosing);
  int line = enclosing->pos.line;
  int last_written = -1;
  bool any = false;
  for (const char* p = body; p && *p; p++) {
    if (*p == MB_CONTINUATION) {
      line++;
      continue;
    }
    if (*p == MB_FORMAL_REF) {
      if (p[1]) p++;
      continue;
    }
    bool starts = (p == body || !word_char(p[-1])) && std::strncmp(p, name, length) == 0 && !word_char(p[length]);
    if (!starts) continue;
    if (line > last_written) {
      gen_macroref(macro, source.c_str(), SourcePos{pos.file, line, 0}, mode);
      last_written = line;
      any = true;
    }
    p += length - 1;
  }
  if (!any) gen_macroref(macro, source.c_str(), SourcePos{pos.file, enclosing->pos.line, 0}, mode);
}

}  // namespace

void gen_macrouse(defn* macro, SourcePos pos, int mode) {
  if (!opt_macs || !macro || !gen.curfile) return;
  if (macro->body && (macro->body->flags & MB_BUILTIN)) return;
  if (!gen_writing(pos) && !(opt_msrcf && *opt_msrcf)) return;
  if (!opt_syshdrs && gen_IsSysDef(macro)) return;
  if (!macro->text) {
    gen_undefmacroref(macro->name, pos);
    return;
  }
  if (opt_encmac && (mode == 0 || mode == 1)) {
    defn* enclosing = gen_hooks.enclosing_macro ? gen_hooks.enclosing_macro() : nullptr;
    if (enclosing && enclosing->body && enclosing->body->text) {
      link_from_enclosing(macro, enclosing, pos, mode);
      return;
    }
  }
  if (!gen_in_function()) {
    if (mode == 0) {
      gen_fref(macro, nullptr, pos, nullptr);
      return;
    }
    gen_addref('i', macro, pos);
    gen_macroref(macro, "|", pos, mode);
    return;
  }
  gen_addref('i', macro, pos);
  gen_macroref(macro, gen_link_source(nullptr), pos, mode);
}

void gen_macroref(defn* macro, const char* source, SourcePos pos, int mode) {
  if (!macro || !source) return;
  gen_reopen();
  // "PATH/NAME" of the macro, built in one buffer kept from call to call: a
  // kernel compilation writes tens of thousands of macro uses, and each took
  // several string copies and allocations. The pieces are measured first and
  // copied into place. The writer does not come back here before the link
  // is written.
  static std::string target;
  std::string_view lead, path;
  const filedef* file = macro->pos.file;
  if (file) {
    const char* name = file->name ? file->name : "";
    if (file == gen.curfile) {
      path = "|";
    } else if (!*name) {
      path = ".";
    } else if (std::strncmp(name, "./", 2) == 0) {
      path = name + 1;
    } else {
      if (name[0] != '/') lead = "/";
      path = name;
    }
  }
  const bool quote = file != nullptr;
  const std::string_view defname = gen_defname(macro);
  target.resize(lead.size() + path.size() + (quote ? 1 : 0) + defname.size());
  char* out = target.data();
  out = std::copy(lead.begin(), lead.end(), out);
  out = std::copy(path.begin(), path.end(), out);
  if (quote) *out++ = '/';
  std::copy(defname.begin(), defname.end(), out);
  if (mode == 3) {
    VdbPos p{pos.line, pos.column};
    vdb_link('q', target.c_str(), quote ? VdbQuote::always : VdbQuote::as_needed, "|", VdbQuote::as_needed, &p);
    return;
  }
  gen_link_at('c', source, target.c_str(), quote, std::strcmp(source, "|") == 0 ? nullptr : gen_current_function(),
              pos);
}

void gen_undefmacroref(const char* name, SourcePos pos) {
  if (opt_fptronly || !opt_macs || !name || !*name || !gen_writing(pos)) return;
  gen_reopen();
  // One buffer kept from call to call, as in gen_macroref.
  static std::string instance;
  instance.assign(name).append("@0");
  if (!vdb_entity2('I', 'm', instance.c_str(), name)) return;
  VdbPos p{pos.line, pos.column};
  vdb_link('q', "@", VdbQuote::as_needed, "|", VdbQuote::as_needed, &p);
  gen_filecrc(pos.file, nullptr, nullptr, instance.c_str());
}
