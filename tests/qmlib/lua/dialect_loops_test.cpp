// break and continue with loop counts, as a matrix over the four loop kinds,
// both statements, counts 1 and 2, with and without a local captured by a
// closure in the blocks being left.
#include <gtest/gtest.h>

#include <string>

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

namespace {

struct LoopKind {
  const char* name;
  // Opens a loop whose variable %s takes 1, 2, 3; the closing text follows.
  std::string (*open)(const std::string& var);
  std::string (*close)(const std::string& var);
};

std::string Replace(std::string text, const std::string& var) {
  for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, var);
  return text;
}

const LoopKind kKinds[] = {
    {"while", [](const std::string& v) { return Replace("local @ = 0 while @ < 3 do @ = @ + 1 ", v); },
     [](const std::string&) { return std::string(" end "); }},
    {"repeat", [](const std::string& v) { return Replace("local @ = 0 repeat @ = @ + 1 ", v); },
     [](const std::string& v) { return Replace(" until @ >= 3 ", v); }},
    {"numeric for", [](const std::string& v) { return Replace("for @ = 1, 3 do ", v); },
     [](const std::string&) { return std::string(" end "); }},
    {"generic for", [](const std::string& v) { return Replace("for _, @ in ipairs({1, 2, 3}) do ", v); },
     [](const std::string&) { return std::string(" end "); }},
};

// The trace each statement leaves: "oi" when the inner body starts, "oi+" when
// it goes past the statement, "o!" when the outer body goes past the inner loop.
struct Statement {
  const char* text;
  const char* trace;
};

const Statement kStatements[] = {
    {"break", "11 11+ 12 1! 21 21+ 22 2! 31 31+ 32 3!"},
    {"break 1", "11 11+ 12 1! 21 21+ 22 2! 31 31+ 32 3!"},
    {"break 2", "11 11+ 12"},
    {"continue", "11 11+ 12 13 13+ 1! 21 21+ 22 23 23+ 2! 31 31+ 32 33 33+ 3!"},
    {"continue 1", "11 11+ 12 13 13+ 1! 21 21+ 22 23 23+ 2! 31 31+ 32 33 33+ 3!"},
    {"continue 2", "11 11+ 12 21 21+ 22 31 31+ 32"},
};

std::string Program(const LoopKind& kind, const Statement& s, bool captured) {
  std::string body = "put(o .. i) ";
  if (captured) body += "local c = o * 10 + i fs[table.getn(fs) + 1] = function() return c end ";
  body += "if i == 2 then " + std::string(s.text) + " end put(o .. i .. '+') ";
  std::string src = "fs = {} out = '' function put(x) out = out .. (out == '' and '' or ' ') .. x end\n";
  src += kind.open("o") + kind.open("i") + body + kind.close("i") + "put(o .. '!')" + kind.close("o");
  src += "\ncaught = '' for n = 1, table.getn(fs) do caught = caught .. fs[n]() .. ' ' end";
  return src;
}

// The captured values: the "oi" entries of the trace, in order.
std::string Captures(const std::string& trace) {
  std::string out;
  for (size_t at = 0; at < trace.size();) {
    size_t end = trace.find(' ', at);
    if (end == std::string::npos) end = trace.size();
    const std::string word = trace.substr(at, end - at);
    if (word.size() == 2 && word[1] != '!') out += word + " ";
    at = end + 1;
  }
  return out;
}

std::string Global(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  const char* text = lua_tostring(L, -1);
  std::string out = text ? text : "(none)";
  lua_pop(L, 1);
  return out;
}

}  // namespace

TEST(DialectLoops, BreakAndContinueMatrix) {
  for (const LoopKind& kind : kKinds) {
    for (const Statement& s : kStatements) {
      for (bool captured : {false, true}) {
        SCOPED_TRACE(std::string(kind.name) + " / " + s.text + (captured ? " / captured local" : ""));
        lua_State* L = lua_open();
        luaopen_base(L);
        luaopen_table(L);
        lua_settop(L, 0);
        const std::string src = Program(kind, s, captured);
        ASSERT_EQ(luaL_loadbuffer(L, src.data(), src.size(), "=loops"), 0) << lua_tostring(L, -1) << "\n" << src;
        ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1) << "\n" << src;
        EXPECT_EQ(Global(L, "out"), s.trace) << src;
        EXPECT_EQ(Global(L, "caught"), captured ? Captures(s.trace) : std::string()) << src;
        lua_close(L);
      }
    }
  }
}
