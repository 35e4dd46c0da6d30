// Some generic functions over Lua objects.
#include "lobject.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ldo.h"
#include "lmem.h"
#include "lstate.h"
#include "lstring.h"
#include "lvm.h"

// Converts numbers and text, compares raw values and builds message strings for the core. The
// text-to-number parsers return 1 and store a result, or return 0 and leave it untouched.
// luaO_pushfstring hands its arguments to luaO_pushvfstring, which leaves a Lua string on the
// stack, while luaO_chunkid writes into the caller's buffer.
const TObject luaO_nilobject_ = {LUA_TNIL, {nullptr}};

// Converts an integer to a "floating point byte" (eeeeexxx): (xxx) * 2^(eeeee).
int luaO_int2fb(unsigned int x) {
  int m = 0;  // mantissa
  // Halving rounds up so that the coded size does not fall short: 9 becomes 5 with m = 1, coded as
  // 13, which fb2int turns back into 10.
  while (x >= (1 << 3)) {
    x = (x + 1) >> 1;
    m++;
  }
  return (m << 3) | static_cast<int>(x);
}

// Gives the floor of the logarithm, and -1 for 0. ceillog2 relies on that: for 1 it gets -1 + 1 =
// 0, for 5 it gets 2 + 1 = 3.
int luaO_log2(unsigned int x) {
  int l = -1;
  while (x) {
    x >>= 1;
    l++;
  }
  return l;
}

int luaO_rawequalObj(const TObject* t1, const TObject* t2) {
  if (ttype(t1) != ttype(t2)) return 0;
  switch (ttype(t1)) {
    case LUA_TNIL:
      return 1;
    case LUA_TNUMBER:
      return nvalue(t1) == nvalue(t2);
    case LUA_TBOOLEAN:
      return bvalue(t1) == bvalue(t2);  // boolean true must be 1
    case LUA_TLIGHTUSERDATA:
      return pvalue(t1) == pvalue(t2);
    default:
      // Collectable values match only when they are the same object; contents are not compared, so
      // two separate strings with equal text differ here.
      return gcvalue(t1) == gcvalue(t2);
  }
}

int luaO_str2d(const char* s, lua_Number* result) {
  char* endptr;
  lua_Number res = std::strtod(s, &endptr);
  if (endptr == s) return 0;  // no conversion
  while (std::isspace(static_cast<unsigned char>(*endptr))) endptr++;
  if (*endptr != '\0') return 0;  // invalid trailing characters
  *result = res;
  return 1;
}

static bool wisdigit(lua_WChar c) { return c >= '0' && c <= '9'; }
static int whexval(lua_WChar c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
static bool wisspace(lua_WChar c) { return c == ' ' || (c >= 9 && c <= 13); }

// The text is bounded by len, not by a terminator, and unlike in luaO_str2d leading whitespace
// makes it fail.
int luaO_wstr2d(const lua_WChar* s, size_t len, lua_Number* result) {
  size_t i = 0;
  double v = 0;
  bool any = false;
  if (len >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    i = 2;
    any = true;
    while (i < len && whexval(s[i]) >= 0) v = v * 16 + whexval(s[i++]);
    if (i < len && s[i] == '.') {
      i++;
      // The first digit after the point weighs 1/16: 0x1.8p1 gives 1 + 8/16 = 1.5, which the
      // exponent then doubles to 3.
      double scale = 1.0 / 16;
      while (i < len && whexval(s[i]) >= 0) {
        v += whexval(s[i++]) * scale;
        scale /= 16;
      }
      if (i < len && (s[i] == 'p' || s[i] == 'P')) {
        i++;
        bool neg = false;
        if (i < len && (s[i] == '+' || s[i] == '-')) neg = (s[i++] == '-');
        int e = 0;
        while (i < len && wisdigit(s[i])) {
          // Digits stop counting once e reaches 100000, so e stays at most 999999 and cannot
          // overflow, while i still moves past the rest.
          if (e < 100000) e = e * 10 + (s[i] - '0');
          i++;
        }
        v = neg ? std::ldexp(v, -e) : std::ldexp(v, e);
      }
    }
  } else {
    bool neg = false;
    if (i < len && (s[i] == '+' || s[i] == '-')) {
      neg = (s[i++] == '-');
      any = true;
    }
    while (i < len && wisdigit(s[i])) {
      v = v * 10 + (s[i++] - '0');
      any = true;
    }
    if (i < len && s[i] == '.') {
      i++;
      any = true;
      double scale = 0.1;
      while (i < len && wisdigit(s[i])) {
        v += (s[i++] - '0') * scale;
        scale /= 10;
      }
    }
    if (any && i < len && (s[i] == 'e' || s[i] == 'E')) {
      i++;
      bool eneg = false;
      if (i < len && (s[i] == '+' || s[i] == '-')) eneg = (s[i++] == '-');
      int e = 0;
      while (i < len && wisdigit(s[i])) {
        if (e < 100000) e = e * 10 + (s[i] - '0');
        i++;
      }
      v = eneg ? v / std::pow(10.0, e) : v * std::pow(10.0, e);
    }
    if (neg) v = -v;
  }
  if (!any) return 0;
  while (i < len && wisspace(s[i])) i++;
  // A zero unit inside len is no terminator here; it fails like other trailing text.
  if (i != len) return 0;
  *result = v;
  return 1;
}

static void pushstr(lua_State* L, const char* str, size_t l) {
  setsvalue(L->top, luaS_newlstr(L, str, l));
  incr_top(L);
}

// This function handles only `%d', `%c', `%f', `%p', `%s' and `%%'.
const char* luaO_pushvfstring(lua_State* L, const char* fmt, va_list argp) {
  std::string out;
  for (;;) {
    const char* e = std::strchr(fmt, '%');
    if (e == nullptr) break;
    out.append(fmt, static_cast<size_t>(e - fmt));
    char buff[64];
    switch (*(e + 1)) {
      case 's': {
        const char* s = va_arg(argp, char*);
        out.append(s ? s : "(null)");
        break;
      }
      case 'c':
        out.push_back(static_cast<char>(va_arg(argp, int)));
        break;
      case 'd':
        std::snprintf(buff, sizeof(buff), "%d", va_arg(argp, int));
        out.append(buff);
        break;
      case 'f':
        std::snprintf(buff, sizeof(buff), LUA_NUMBER_FMT, static_cast<lua_Number>(va_arg(argp, l_uacNumber)));
        out.append(buff);
        break;
      case 'p':
        std::snprintf(buff, sizeof(buff), "%p", va_arg(argp, void*));
        out.append(buff);
        break;
      case '%':
        out.push_back('%');
        break;
      case '\0':
        out.push_back('%');
        // Steps onto the terminator, not past it, so the next strchr finds no % and the loop ends.
        fmt = e + 1;
        continue;
      default:
        out.push_back('%');
        out.push_back(*(e + 1));
        break;
    }
    fmt = e + 2;
  }
  out.append(fmt);
  pushstr(L, out.data(), out.size());
  // Points into the string just pushed, so the text is usable only while that string stays alive.
  return svalue(L->top - 1);
}

const char* luaO_pushfstring(lua_State* L, const char* fmt, ...) {
  va_list argp;
  va_start(argp, fmt);
  const char* msg = luaO_pushvfstring(L, fmt, argp);
  va_end(argp);
  return msg;
}

void luaO_chunkid(char* out, const char* source, int bufflen) {
  if (bufflen <= 0) return;
  if (*source == '=') {
    std::strncpy(out, source + 1, static_cast<size_t>(bufflen));  // remove first char
    out[bufflen - 1] = '\0';  // ensures null termination
  } else {
    if (*source == '@') {
      source++;  // skip the `@'
      // With bufflen 60, room is 52: a 60-character name loses its first 8 and takes 3 + 52
      // characters plus the terminator, 56 bytes.
      int room = bufflen - static_cast<int>(sizeof(" `...' "));
      if (room < 0) room = 0;
      int l = static_cast<int>(std::strlen(source));
      out[0] = '\0';
      if (l > room) {
        source += (l - room);  // get last part of file name
        std::strcat(out, "...");
      }
      std::strcat(out, source);
    } else {  // out = [string "string"]
      int len = static_cast<int>(std::strcspn(source, "\n"));  // stop at first newline
      int room = bufflen - static_cast<int>(sizeof(" [string \"...\"] "));
      if (room < 0) room = 0;
      if (len > room) len = room;
      std::strcpy(out, "[string \"");
      // True both when the first line is too long and when a newline ended it, so x=1 followed by
      // a second line shows as [string "x=1..."].
      if (source[len] != '\0') {  // must truncate?
        std::strncat(out, source, static_cast<size_t>(len));
        std::strcat(out, "...");
      } else {
        std::strcat(out, source);
      }
      std::strcat(out, "\"]");
    }
  }
}
