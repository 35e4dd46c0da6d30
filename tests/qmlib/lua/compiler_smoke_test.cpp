/*
 * Compiles programs that cover the main statement and expression forms and prints a code listing
 * of each. Nothing is executed or compared, so a program that does not load is what fails the
 * test.
 */
#include <gtest/gtest.h>
#include "compiler_helpers.h"
using namespace compiler_test;
TEST(CompilerSmoke, Prints) {
  State s;
  std::string err;
  const char* progs[] = {"local a = 1 print(a)", "for i=1,10 do print(i) end", "while a do a = a - 1 end",
  "local t = {1,2,3; x=1, [2]=3, f()}", "function a.b:c(x, ...) return self, x, arg end",
  "if a and b or c then x = 1 elseif not d then y = 2 else z = 3 end", "repeat local x = 1 until y",
  "for k, v in pairs(t) do local f = function() return k end end", "return a .. b .. c, -1, 2^3, 1 & 2 | 3 << 4 >> 5"};
  for (auto p : progs) {
    Proto* f = s.load(p, &err);
    ASSERT_TRUE(f) << err;
    printf("%s\n", luaU_listing(f).c_str());
  }
}
