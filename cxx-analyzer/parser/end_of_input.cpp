// The end of the input and the delayed member-function bodies.
//
// The body of a member function defined inside its class is kept as tokens
// (lx_scan_fctbody) and read after the end of the input, where the grammar
// takes each body as a definition at file level (or in a namespace). So the
// first end of input of a parse is not handed to the parser: the bodies are
// read next, and the end only after them.
//
// An input that ends inside a class (or any construct whose state takes no
// body there) would have the bodies read where the parser cannot take them:
// the first one would be reported and every one lost with the recovery. So
// a body starts right after the end of input only where the parser takes
// it; elsewhere the parser gets the end first, reports the construct that it
// cut off, and its parse ends there. The bodies then get a parse of their
// own, from file level, once the cut-off construct is closed as file-level
// recovery closes one; each is read as in the input without the cut-off.
// The same holds in that parse when a body read there holds a class whose
// member body the end of input cut off (the capture of that body read the
// end): the bodies left get one more parse.
#include <cstdint>

#include "file_track.h"
#include "grammar_support.h"
#include "input.h"
#include "scanner.h"
#include "token_queue.h"

namespace {

// Where the parse of the input stands.
enum class Phase : uint8_t {
  input,    // reading the input, then the bodies
  cut_off,  // the end of input went to the parser where a body could not start
  bodies,   // a parse of the bodies left
};
Phase phase = Phase::input;

// The code of the next saved token of the delayed bodies; 0 when none is left.
int next_saved_code() {
  for (const PoolNode* n = delayed_bodies ? delayed_bodies->first : nullptr; n; n = n->next) {
    const auto* body = n->value.as<PoolList>();
    if (body && body->first) return body->first->value.as<SavedToken>()->code;
  }
  return 0;
}

bool end_of_input_pending() {
  const SyntaxErrorRecord& e = yy_error_record;
  return e.start_name && e.token.code == tok::END_OF_INPUT;
}

// A parse of the bodies meets the end of input that the parse before it
// was cut off at. When the parser does not take it there either (the end
// cut off a body too), it reports an error at that end once more; it is the
// one error. While that end's report is still pending it is left to the
// new one, which reports it at the same end; when it was reported already
// (at a body's error) the new one is dropped after the parse. (Where the
// parser had no error at that end, in a recovery that the end ended, the
// body's error at the end is the first.)
bool end_met_again = false;

void note_end_met_again() {
  if (phase != Phase::bodies || yy_parser_takes(tok::END_OF_INPUT)) return;
  if (end_of_input_pending())
    yy_error_record.start_name = nullptr;
  else
    end_met_again = true;
}

}  // namespace

bool lx_end_before_body() {
  if (phase == Phase::cut_off) return true;
  if (!replay_delayed || lx_token.code != tok::END_OF_INPUT || NextTokenCount >= 0 ||
      next_saved_code() != tok::SPECIAL_TOKEN || yy_parser_takes(tok::SPECIAL_TOKEN))
    return false;
  note_end_met_again();
  phase = Phase::cut_off;
  return true;
}

bool lx_read_on_at_end() {
  note_end_met_again();
  if (replay_delayed) return false;
  gen_endfile(nullptr, lx_token.pos.line - 1, 1, lx_codelines, lx_commentlines);
  replay_delayed = 1;
  return true;
}

int yy_parse_input() {
  phase = Phase::input;
  end_met_again = false;
  int result = yyparse();
  // The parser's error at the end of input that cut it off, if it had one.
  const bool end_is_error = phase == Phase::cut_off && end_of_input_pending();
  while (phase == Phase::cut_off) {
    phase = Phase::bodies;
    yy_leave_open_constructs();
    result = yyparse();
  }
  phase = Phase::input;
  if (end_is_error && end_met_again && end_of_input_pending()) yy_error_record.start_name = nullptr;
  // Nor does a parse that ended before its input was accepted leave a class
  // open to the next one (the source after a forced include).
  if (result != 0) yy_leave_open_constructs();
  return result;
}
