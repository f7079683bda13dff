// The recording build of the analyzer run on a source text in a private
// directory, which is removed afterwards.
#include "recording_run.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "spawn_program.h"

namespace {

// A file that can't be opened gives an empty string, so a run that wrote no log or trace yields no
// calls or empty trace text, not an error.
std::string read_all(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::vector<std::string> RecordingRun::named(const std::vector<std::string>& prefixes) const {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    for (const std::string& p : prefixes)
      if (c.compare(0, p.size(), p) == 0) {
        out.push_back(c);
        // One matching prefix is enough: without the break, a call that fits two prefixes would be
        // listed twice.
        break;
      }
  return out;
}

RecordingRun run_recording(const std::string& source, const std::string& options, const std::string& name) {
  // A writable array, because mkdtemp replaces the X's in place.
  char dir_template[] = "/tmp/velmor-calls-XXXXXX";
  std::string dir = mkdtemp(dir_template) ? dir_template : "/tmp";
  // The temporary stream closes at the end of this statement, so the source is flushed before the
  // analyzer reads it.
  std::ofstream(dir + "/" + name) << source;
  RecordingRun run;
  run.messages = run_in(dir, "VELMOR_WRITER_LOG=" + dir + "/writer.log " + std::string(VELMOR_NOLK_RECORDING_BIN) +
                                 " -o/dev/null " + options + " " + name);
  std::istringstream log(read_all(dir + "/writer.log"));
  std::string line;
  while (std::getline(log, line)) run.calls.push_back(line);
  run.trace = read_all(dir + "/vlmrnolk.trc");
  run_in("/tmp", "rm -rf " + dir);
  return run;
}
