// Whether tclsh reads a flow or metrics file as one complete, well-formed
// list (info complete, llength), as the readers of those files do.
#pragma once

#include <cstdio>
#include <string>

// "ok\n", or "bad\n" (or tclsh's complaint) for the file at `path`.
inline std::string tcl_list_check(const std::string& path) {
  const std::string command = "tclsh 2>&1 <<'EOF'\nset fd [open {" + path +
                              "}]; set t [read $fd]; close $fd\n"
                              "if {![info complete $t] || [catch {llength $t}]} { puts bad } else { puts ok }\nEOF\n";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}
