// Tokens and lexical errors of the Lua lexer (stock 5.0 plus the dialect's tokens).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../../qmlib/src/lua/llex.h"
#include "../../../qmlib/src/lua/lstring.h"
#include "compiler_helpers.h"

using namespace compiler_test;

namespace {

// Runs the lexer alone, without the parser, and compares its tokens, line numbers and error
// messages as plain text. lex passes a LexRun through an untyped pointer to lexAll, which runs
// under luaD_rawrunprotected so that a lexical error comes back as a status with the message on
// the Lua stack. lexAll reads the source one byte at a time and turns each token into text with
// describe. lex then joins these texts with spaces, or returns the message behind "error: ".
struct LexRun {
  const std::string* src;
  std::vector<std::string> tokens;
  std::vector<int> lines;
};

std::string describe(LexState* ls, int tok, const SemInfo& si) {
  char buf[64];
  switch (tok) {
    case TK_NAME:
      return std::string("name:") + getstr(si.ts);
    case TK_NUMBER:
      std::snprintf(buf, sizeof(buf), "num:%.14g", si.r);
      return buf;
    case TK_STRING:
      // Built with the stored length, so that a string with an embedded zero is not cut short.
      return "str:" + std::string(getstr(si.ts), si.ts->tsv.len);
    case TK_WSTRING: {
      std::string s = "wstr:";
      for (size_t i = 0; i < si.ts->tsv.len; i++) {
        unsigned u = getwstr(si.ts)[i];
        // Printable ASCII is shown as it is and other units in hex, so 0x263A becomes <263A> and a
        // newline <A>.
        if (u >= 32 && u < 127) {
          s += static_cast<char>(u);
        } else {
          std::snprintf(buf, sizeof(buf), "<%X>", u);
          s += buf;
        }
      }
      return s;
    }
    default:
      return luaX_token2str(ls, tok);
  }
}

void lexAll(lua_State* L, void* ud) {
  LexRun* run = static_cast<LexRun*>(ud);
  StringReader r{run->src->data(), run->src->size()};
  ZIO z;
  luaZ_init(L, &z, readByteByByte, &r, "=lex");
  Mbuffer buff;
  luaZ_initbuffer(L, &buff);
  LexState ls;
  // No parser sets up this LexState, so the buffer and the nesting level are filled in by hand
  // before the input is attached.
  ls.buff = &buff;
  ls.nestlevel = 0;
  luaX_setinput(L, &ls, &z, luaS_new(L, "=lex"));
  try {
    for (;;) {
      SemInfo si;
      int tok = luaX_lex(&ls, &si);
      if (tok == TK_EOS) break;
      run->tokens.push_back(describe(&ls, tok, si));
      // Read after the token is complete, so a string that spans lines is recorded with its last
      // line.
      run->lines.push_back(ls.linenumber);
    }
  } catch (...) {
    // Lexer errors travel as C++ exceptions. The buffer is freed on the way out, and the rethrow
    // lets luaD_rawrunprotected turn the error into a status.
    luaZ_freebuffer(L, &buff);
    throw;
  }
  luaZ_freebuffer(L, &buff);
}

// The tokens of src joined by spaces, or "error: <message>".
std::string lex(State& s, const std::string& src, std::vector<int>* lines = nullptr) {
  LexRun run{&src, {}, {}};
  int status = luaD_rawrunprotected(s.L, lexAll, &run);
  if (status != 0) {
    std::string msg = svalue(s.L->top - 1);
    s.L->top--;
    return "error: " + msg;
  }
  std::string out;
  for (const std::string& t : run.tokens) out += (out.empty() ? "" : " ") + t;
  if (lines) *lines = run.lines;
  return out;
}

}  // namespace

TEST(CompilerLex, TokenTable) {
  // Some results show where a token stops. A hex number takes at most eight digits, so 0x123456789
  // gives 0x12345678 (305419896) and then 9, and it wraps as a signed 32-bit value, so 0xFFFFFFFF
  // is -1. Only a lower-case x starts one: 0XA is 0 and the name XA. A decimal escape takes up to
  // three digits, so \0067 is byte 6 followed by the character 7.
  struct Case {
    const char* src;
    const char* tokens;
  } cases[] = {
      {"and break continue do else elseif end false for function if in local nil not or repeat return then true "
       "until while",
       "and break continue do else elseif end false for function if in local nil not or repeat return then true "
       "until while"},
      {"x _y z9 And", "name:x name:_y name:z9 name:And"},
      {".. ... == >= <= ~= << >> = < > ~ & | ^ + - * / % # ( ) { } [ ] ; : , .",
       ".. ... == >= <= ~= << >> = < > ~ & | ^ + - * / % # ( ) { } [ ] ; : , ."},
      {"3 3.0 3.1416 314.16e-2 0.31416E1 .5 5e+2 1e300", "num:3 num:3 num:3.1416 num:3.1416 num:3.1416 num:0.5 "
                                                           "num:500 num:1e+300"},
      {"0xff 0XA 0x7fffffff 0x80000000 0xFFFFFFFF 0x123456789", "num:255 num:0 name:XA num:2147483647 "
                                                                 "num:-2147483648 num:-1 num:305419896 num:9"},
      {"0xg 0x", "num:0 num:0"},
      {"'a\\tb' \"q\\\"\\'\\\\\" '\\65\\066\\0067'", "str:a\tb str:q\"'\\ str:AB\0067"},
      {"'\\a\\b\\f\\n\\r\\v' '\\z'", "str:\a\b\f\n\r\v str:z"},
      {"'\\x41\\x4a\\x4Z' '\\xq'", "str:AJ\004Z str:xq"},
      {"[[abc]] [[\nline]] [[a[[b]]c]] [[x]y]]", "str:abc str:line str:a[[b]]c str:x]y"},
      {"a -- comment\nb --[[ long\ncomment ]] c --[x\nd", "name:a name:b name:c name:d"},
      {"- -1 a-b", "- - num:1 name:a - name:b"},
      {"L\"ab\\x263A\\n\" L'x' Lx", "wstr:ab<263A><A> name:L str:x name:Lx"},
      {"f'x' f\"y\" f[[z]] f{}", "name:f str:x name:f str:y name:f str:z name:f { }"},
      {"\r\t\f\v x", "name:x"},
  };
  State s;
  for (const Case& c : cases) {
    EXPECT_EQ(lex(s, c.src), c.tokens) << c.src;
  }
}

TEST(CompilerLex, CountsLines) {
  State s;
  std::vector<int> lines;
  ASSERT_EQ(lex(s, "a\nb\r\n[[x\ny]] 'p\\\nq' --[[\n\n]] c\n\nd", &lines),
            "name:a name:b str:x\ny str:p\nq name:c name:d");
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 4, 5, 7, 9}));
}

TEST(CompilerLex, Errors) {
  struct Case {
    const char* src;
    const char* message;
  } cases[] = {
      {"x = 'abc", "lex:1: unfinished string near `<eof>'"},
      {"x = 'abc\ny'", "lex:1: unfinished string near `'abc'"},
      {"x = [[abc", "lex:1: unfinished long string near `<eof>'"},
      {"--[[abc\n", "lex:2: unfinished long comment near `<eof>'"},
      {"'\\300'", "lex:1: escape sequence too large near `''"},
      {"3..2", "lex:1: ambiguous syntax (decimal point x string concatenation) near `3..'"},
      {"3e", "lex:1: malformed number near `3e'"},
      {"3e+", "lex:1: malformed number near `3e+'"},
      {"x \001", "lex:1: invalid control char near `char(1)'"},
      {"\n\x7f", "lex:2: invalid control char near `char(127)'"},
      {"x \xff", "lex:1: invalid wide char near `char(255)'"},
      {"L\"ab", "lex:1: unfinished string near `<eof>'"},
      {"L\"ab\ncd\"", "lex:1: unfinished string near `L\"ab'"},
      {"L\"\\300\"", "lex:1: escape sequence too large near `L\"'"},
  };
  State s;
  for (const Case& c : cases) EXPECT_EQ(lex(s, c.src), std::string("error: ") + c.message) << c.src;
}

// UTF-16 sources: FF FE, then 16-bit units, low byte first.
static std::string utf16(const std::u16string& text) {
  std::string out = "\xff\xfe";
  for (char16_t u : text) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

TEST(CompilerLex, WideSource) {
  State s;
  // A byte string keeps only the low byte of each unit: 0x263A becomes 0x3A, a colon, and 0x142
  // becomes 0x42, the letter B. The L form keeps the whole unit, and a comment may hold any of
  // them.
  EXPECT_EQ(lex(s, utf16(u"local x = 'a\u263A' .. L\"\u263Ab\" -- \u263A\nreturn [[\u0142]]")),
            "local name:x = str:a: .. wstr:<263A>b return str:B");
  EXPECT_EQ(lex(s, utf16(u"x = \u263A")), "error: lex:1: invalid wide char near `char(9786)'");
  EXPECT_EQ(lex(s, utf16(u"x = \u0001")), "error: lex:1: invalid control char near `char(1)'");
  // a lone final byte ends the input
  EXPECT_EQ(lex(s, utf16(u"x y") + "z"), "name:x name:y");
  // FF not followed by FE is just an invalid character
  EXPECT_EQ(lex(s, "\xff" "x"), "error: lex:1: invalid wide char near `char(255)'");
}
