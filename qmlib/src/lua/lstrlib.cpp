// String library: the Lua 5.0.2 string functions and pattern matching.
#include <ctype.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

namespace {

// Implements Lua's string functions as C functions that read their arguments from the Lua stack
// and return the number of results they leave there. find, gfind and gsub share one backtracking
// matcher: match walks the pattern and re-enters itself through the capture and repetition
// helpers, with MatchState carrying the subject and the captures. format copies each conversion
// with scanFormat and mostly leaves the work to snprintf, while pack and unpack share nextCode and
// the byte-order helpers. A luaL_Buffer may keep pieces on the Lua stack, so code that uses one
// must leave the stack balanced between additions. luaopen_string registers it all.
inline unsigned char uchar(char c) { return (unsigned char)c; }

// Relative string position: a negative one counts from the end.
inline long posrelat(long pos, size_t len) { return (pos >= 0) ? pos : (long)len + pos + 1; }

int str_len(lua_State* L) {
  size_t l;
  luaL_checklstring(L, 1, &l);
  lua_pushnumber(L, (lua_Number)l);
  return 1;
}

int str_sub(lua_State* L) {
  size_t l;
  const char* s = luaL_checklstring(L, 1, &l);
  // For "hello" and -3 the start is 5 - 3 + 1 = 3 and the default end of -1 becomes 5, which gives
  // "llo". Positions outside the string are clamped below, and a start beyond the end gives the
  // empty string.
  long start = posrelat(luaL_checklong(L, 2), l);
  long end = posrelat(luaL_optlong(L, 3, -1), l);
  if (start < 1) start = 1;
  if (end > (long)l) end = (long)l;
  if (start <= end)
    lua_pushlstring(L, s + start - 1, (size_t)(end - start + 1));
  else
    lua_pushstring(L, "");
  return 1;
}

// The string argument with every byte mapped through convert.
int mapBytes(lua_State* L, int (*convert)(int)) {
  size_t l;
  luaL_Buffer b;
  const char* s = luaL_checklstring(L, 1, &l);
  luaL_buffinit(L, &b);
  // uchar keeps bytes above 127 from turning negative, which tolower and toupper do not accept.
  // The loop runs on the length, so zero bytes are carried over too.
  for (size_t i = 0; i < l; i++) luaL_putchar(&b, convert(uchar(s[i])));
  luaL_pushresult(&b);
  return 1;
}

int str_lower(lua_State* L) { return mapBytes(L, tolower); }

int str_upper(lua_State* L) { return mapBytes(L, toupper); }

int str_rep(lua_State* L) {
  size_t l;
  luaL_Buffer b;
  const char* s = luaL_checklstring(L, 1, &l);
  int n = luaL_checkint(L, 2);
  luaL_buffinit(L, &b);
  // An empty string skips the loop, which could otherwise spin through a huge n and add nothing. A
  // zero or negative n gives the empty string.
  if (l > 0)
    while (n-- > 0) luaL_addlstring(&b, s, l);
  luaL_pushresult(&b);
  return 1;
}

int str_byte(lua_State* L) {
  size_t l;
  const char* s = luaL_checklstring(L, 1, &l);
  long pos = posrelat(luaL_optlong(L, 2, 1), l);
  // Position 0 and positions outside the string return no results at all, rather than nil.
  if (pos <= 0 || (size_t)pos > l) return 0;  // no value
  lua_pushnumber(L, uchar(s[pos - 1]));
  return 1;
}

int str_char(lua_State* L) {
  int n = lua_gettop(L);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (int i = 1; i <= n; i++) {
    int c = luaL_checkint(L, i);
    // The trip through char keeps only the low 8 bits, so the test holds just for 0 to 255: 256
    // comes back as 0 and -1 as 255, and both are refused.
    luaL_argcheck(L, uchar((char)c) == c, i, "invalid value");
    luaL_putchar(&b, uchar((char)c));
  }
  luaL_pushresult(&b);
  return 1;
}

// Returns 0: the write succeeded and the dump goes on.
int dumpWriter(lua_State*, const void* b, size_t size, void* B) {
  luaL_addlstring(static_cast<luaL_Buffer*>(B), static_cast<const char*>(b), size);
  return 0;
}

int str_dump(lua_State* L) {
  luaL_Buffer b;
  luaL_checktype(L, 1, LUA_TFUNCTION);
  // lua_dump works on the function at the top of the stack, so extra arguments have to go first.
  lua_settop(L, 1);
  luaL_buffinit(L, &b);
  if (!lua_dump(L, dumpWriter, &b)) luaL_error(L, "unable to dump given function");
  luaL_pushresult(&b);
  return 1;
}

// ---------------------------------------------------------------- patterns

constexpr int kMaxCaptures = 32;  // LUA_MAXCAPTURES
// Limits how deeply match may nest, and with it the C stack that a pattern can use.
constexpr int kMaxMatchDepth = 200;
// Both markers are negative, so they cannot be confused with the length of a finished capture,
// which is zero or more.
constexpr ptrdiff_t kCapUnfinished = -1;
constexpr ptrdiff_t kCapPosition = -2;
constexpr char kEsc = '%';
// str_find searches literally when the pattern has none of these. The closing `)' and `]' are not
// listed, so a lone ")" is found as plain text there, while gsub raises an error for it.
const char kSpecials[] = "^$*+?.([%-";

// State of one matching operation. Captures are numbered in the order their parentheses open. An
// entry's len is its length once closed, or one of the two negative markers, and only the first
// level entries are meaningful.
struct MatchState {
  const char* src_init;  // start of the subject
  const char* src_end;   // end ('\0') of the subject
  lua_State* L;
  int level;  // number of captures, finished or not
  int depth;  // nesting of match calls
  struct {
    const char* init;
    ptrdiff_t len;
  } capture[kMaxCaptures];
};

const char* match(MatchState* ms, const char* s, const char* p);

// Turns the digit character of %1 to %9 into a capture index, so '1' gives 0. `%0' gives -1 and is
// refused, as is a capture that is still open, such as in "(a%1)".
int checkCapture(MatchState* ms, int l) {
  l -= '1';
  if (l < 0 || l >= ms->level || ms->capture[l].len == kCapUnfinished)
    return luaL_error(ms->L, "invalid capture index");
  return l;
}

// Searches from the newest capture down, so that parentheses nest: in "((a)b)" the first `)'
// closes index 1 and the second closes index 0.
int captureToClose(MatchState* ms) {
  int level = ms->level;
  for (level--; level >= 0; level--)
    if (ms->capture[level].len == kCapUnfinished) return level;
  return luaL_error(ms->L, "invalid pattern capture");
}

// The end of the single-character class that starts at p.
const char* classEnd(MatchState* ms, const char* p) {
  switch (*p++) {
    case kEsc:
      if (*p == '\0') luaL_error(ms->L, "malformed pattern (ends with `%%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      // The body runs once before `]' is tested, so a `]' right after `[' or `[^' is an ordinary
      // member of the set: in "[]a]" the set holds `]' and `a'.
      do {  // up to the closing `]'
        if (*p == '\0') luaL_error(ms->L, "malformed pattern (missing `]')");
        if (*(p++) == kEsc && *p != '\0') p++;  // an escape such as `%]'
      } while (*p != ']');
      return p + 1;
    default:
      return p;
  }
}

// cl is the character after `%'. A letter in upper case inverts its class, so `%D' accepts what
// `%d' refuses. Characters that name no class match themselves, which is how `%.' matches a dot.
// The result is zero or nonzero, not always 1.
int matchClass(int c, int cl) {
  int res;
  switch (tolower(cl)) {
    case 'a': res = isalpha(c); break;
    case 'c': res = iscntrl(c); break;
    case 'd': res = isdigit(c); break;
    case 'l': res = islower(c); break;
    case 'p': res = ispunct(c); break;
    case 's': res = isspace(c); break;
    case 'u': res = isupper(c); break;
    case 'w': res = isalnum(c); break;
    case 'x': res = isxdigit(c); break;
    case 'z': res = (c == 0); break;
    default: return (cl == c);
  }
  if (isupper(cl)) res = !res;
  return res;
}

// p points at `[' and ec at the closing `]'.
int matchBracketClass(int c, const char* p, const char* ec) {
  int sig = 1;
  if (*(p + 1) == '^') {
    sig = 0;
    p++;
  }
  // Each turn handles one member: an escape, a range or a single character. A `-' makes a range
  // only when a character follows it before the closing bracket, so in "[a-]" both `a' and `-'
  // stand for themselves. Returning sig on a hit and its opposite at the end serves both the plain
  // and the `^' form.
  while (++p < ec) {
    if (*p == kEsc) {
      p++;
      if (matchClass(c, uchar(*p))) return sig;
    } else if (*(p + 1) == '-' && p + 2 < ec) {
      p += 2;
      if (uchar(*(p - 2)) <= c && c <= uchar(*p)) return sig;
    } else if (uchar(*p) == c) {
      return sig;
    }
  }
  return !sig;
}

// Tests one subject byte against the class from p up to ep, the position classEnd returned. For a
// set, ep - 1 is therefore the closing bracket. c must be an unsigned byte value, and the caller
// must already know that the subject has a byte left.
int singleMatch(int c, const char* p, const char* ep) {
  switch (*p) {
    case '.': return 1;
    case kEsc: return matchClass(c, uchar(*(p + 1)));
    case '[': return matchBracketClass(c, p, ep - 1);
    default: return uchar(*p) == c;
  }
}

// p points at the two delimiters after `%b'. cont counts the open ones: for "(a(b)c)" with `(' and
// `)' it goes 1, 2, 1, 0 and the result is the position after the last `)'.
const char* matchBalance(MatchState* ms, const char* s, const char* p) {
  if (*p == 0 || *(p + 1) == 0) luaL_error(ms->L, "unbalanced pattern");
  if (s >= ms->src_end || *s != *p) return NULL;
  int b = *p;
  int e = *(p + 1);
  int cont = 1;
  while (++s < ms->src_end) {
    // The closing delimiter is tested first, so when both delimiters are the same character the
    // next occurrence ends the match instead of nesting.
    if (*s == e) {
      if (--cont == 0) return s + 1;
    } else if (*s == b) {
      cont++;
    }
  }
  return NULL;
}

// Counts how many characters the class can take from s, then lets the rest of the pattern try
// after each length, one shorter each time down to zero. For "a*ab" on "aaab" the run of 3 fails
// and the run of 2 succeeds.
const char* maxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
  ptrdiff_t i = 0;
  while (s + i < ms->src_end && singleMatch(uchar(*(s + i)), p, ep)) i++;
  while (i >= 0) {  // try the longest run first
    const char* res = match(ms, s + i, ep + 1);
    if (res) return res;
    i--;
  }
  return NULL;
}

// The mirror of maxExpand: the rest of the pattern is tried first with nothing taken, and one more
// character is consumed only after a failure. It gives up when the next character is not in the
// class or the subject ends.
const char* minExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
  for (;;) {
    const char* res = match(ms, s, ep + 1);
    if (res != NULL) return res;
    if (s < ms->src_end && singleMatch(uchar(*s), p, ep))
      s++;
    else
      return NULL;
  }
}

// Records the capture and then matches the whole rest of the pattern from inside this call. That
// lets a failure take the capture back before the caller tries another way. what is the marker for
// an open capture or for a position capture, which is complete at once.
const char* startCapture(MatchState* ms, const char* s, const char* p, ptrdiff_t what) {
  int level = ms->level;
  if (level >= kMaxCaptures) luaL_error(ms->L, "too many captures");
  ms->capture[level].init = s;
  ms->capture[level].len = what;
  ms->level = level + 1;
  const char* res = match(ms, s, p);
  if (res == NULL) ms->level--;  // undo
  return res;
}

// The length is set before the rest is matched, since a back reference further on may need it. On
// failure the capture is opened again, so another attempt can close it elsewhere.
const char* endCapture(MatchState* ms, const char* s, const char* p) {
  int l = captureToClose(ms);
  ms->capture[l].len = s - ms->capture[l].init;
  const char* res = match(ms, s, p);
  if (res == NULL) ms->capture[l].len = kCapUnfinished;  // undo
  return res;
}

const char* matchCapture(MatchState* ms, const char* s, int l) {
  l = checkCapture(ms, l);
  // A position capture has length -2, which becomes a huge size_t here, so a back reference to it
  // fails the length test and memcmp is not reached.
  size_t len = (size_t)ms->capture[l].len;
  if ((size_t)(ms->src_end - s) >= len && memcmp(ms->capture[l].init, s, len) == 0) return s + len;
  return NULL;
}

// Counts a match call for as long as it is active, whichever return it leaves by. Sequential calls
// made while backtracking do not add up; only nested ones do.
struct DepthGuard {
  MatchState* ms;
  explicit DepthGuard(MatchState* m) : ms(m) {
    if (++ms->depth > kMaxMatchDepth) luaL_error(ms->L, "pattern too complex");
  }
  ~DepthGuard() { ms->depth--; }
};

// Returns the end of the match of pattern p at s, or NULL. Plain items are consumed in the loop,
// while captures, `?', `*', `+' and `-' call match again for what follows them. For "(a)(b)" the
// calls nest five deep: the outer one and one for each parenthesis.
const char* match(MatchState* ms, const char* s, const char* p) {
  DepthGuard guard(ms);
  for (;;) {
    switch (*p) {
      case '(':
        if (*(p + 1) == ')') return startCapture(ms, s, p + 2, kCapPosition);
        return startCapture(ms, s, p + 1, kCapUnfinished);
      case ')':
        return endCapture(ms, s, p + 1);
      case '\0':
        return s;  // end of pattern
      case kEsc:
        if (*(p + 1) == 'b') {
          s = matchBalance(ms, s, p + 2);
          if (s == NULL) return NULL;
          // Skips the whole item: `%', `b' and the two delimiters.
          p += 4;
          continue;
        }
        if (isdigit(uchar(*(p + 1)))) {  // back reference
          s = matchCapture(ms, s, uchar(*(p + 1)));
          if (s == NULL) return NULL;
          p += 2;
          continue;
        }
        break;  // an ordinary class
      case '$':
        // `$' is an anchor only as the last character of the pattern.
        if (*(p + 1) == '\0') return (s == ms->src_end) ? s : NULL;
        break;  // `$' inside the pattern matches itself
      default:
        break;
    }
    const char* ep = classEnd(ms, p);
    // The end of the subject is tested first, so a class is not tested against the terminating
    // zero.
    int m = s < ms->src_end && singleMatch(uchar(*s), p, ep);
    switch (*ep) {
      case '?': {
        const char* res;
        // Tries to take the character first. If that fails, or the character does not fit, the
        // loop goes on after the `?' with s unchanged.
        if (m && (res = match(ms, s + 1, ep + 1)) != NULL) return res;
        p = ep + 1;
        continue;
      }
      case '*':
        return maxExpand(ms, s, p, ep);
      case '+':
        // One character is required, and what remains is the same as `*' from the next position.
        return m ? maxExpand(ms, s + 1, p, ep) : NULL;
      case '-':
        return minExpand(ms, s, p, ep);
      default:
        if (!m) return NULL;
        s++;
        p = ep;
        continue;
    }
  }
}

// Has to run before the first match. The callers also reset level before each attempt, because a
// successful match leaves its captures in place.
void initMatch(MatchState* ms, lua_State* L, const char* s, size_t ls) {
  ms->L = L;
  ms->src_init = s;
  ms->src_end = s + ls;
  ms->level = 0;
  ms->depth = 0;
}

const char* lmemfind(const char* s1, size_t l1, const char* s2, size_t l2) {
  if (l2 == 0) return s1;  // the empty string is everywhere
  if (l2 > l1) return NULL;
  const char* init;
  l2--;  // the first character is found with memchr
  // l2 now leaves out the first character, so this is the number of places where a match can
  // start: for 5 characters searched for 2, it is 5 - 1 = 4.
  l1 = l1 - l2;
  while (l1 > 0 && (init = (const char*)memchr(s1, *s2, l1)) != NULL) {
    init++;
    if (memcmp(init, s2 + 1, l2) == 0) return init - 1;
    // Drops the places up to and including the failed one, so the search resumes just after it.
    l1 -= (size_t)(init - s1);
    s1 = init;
  }
  return NULL;
}

// A position capture gives a 1-based number: for "()b" on "abc" it is 2. A capture still open at
// this point means the pattern lacked a `)'.
void pushOneCapture(MatchState* ms, int i) {
  ptrdiff_t l = ms->capture[i].len;
  if (l == kCapUnfinished) luaL_error(ms->L, "unfinished capture");
  if (l == kCapPosition)
    lua_pushnumber(ms->L, (lua_Number)(ms->capture[i].init - ms->src_init + 1));
  else
    lua_pushlstring(ms->L, ms->capture[i].init, (size_t)l);
}

// Pushes the captures, or the whole match [s, e) when there are none and s is given.
int pushCaptures(MatchState* ms, const char* s, const char* e) {
  // level can reach 32, so room on the stack is claimed before anything is pushed.
  luaL_checkstack(ms->L, ms->level, "too many captures");
  if (ms->level == 0 && s) {
    lua_pushlstring(ms->L, s, (size_t)(e - s));
    return 1;
  }
  for (int i = 0; i < ms->level; i++) pushOneCapture(ms, i);
  return ms->level;
}

int str_find(lua_State* L) {
  size_t l1, l2;
  const char* s = luaL_checklstring(L, 1, &l1);
  const char* p = luaL_checklstring(L, 2, &l2);
  // Turns the 1-based argument into an offset: for 5 characters, -2 gives 5 - 2 + 1 - 1 = 3. The
  // clamping below lets the search start at the very end, where an empty match is still possible.
  long init = posrelat(luaL_optlong(L, 3, 1), l1) - 1;
  if (init < 0)
    init = 0;
  else if ((size_t)init > l1)
    init = (long)l1;
  // A true fourth argument forces the literal search even when the pattern has special characters.
  if (lua_toboolean(L, 4) || strpbrk(p, kSpecials) == NULL) {  // plain search
    const char* s2 = lmemfind(s + init, l1 - (size_t)init, p, l2);
    if (s2) {
      // lmemfind gives the first character of the match, so the end position is that offset plus
      // the length: "lo" in "hello" is at offset 3 and returns 4 and 5.
      lua_pushnumber(L, (lua_Number)(s2 - s + 1));
      lua_pushnumber(L, (lua_Number)(s2 - s + (ptrdiff_t)l2));
      return 2;
    }
  } else {
    MatchState ms;
    int anchor = (*p == '^');
    if (anchor) p++;
    const char* s1 = s + init;
    initMatch(&ms, L, s, l1);
    // The end of the subject is tried as well, so "$" on "abc" matches there and returns 4 and 3.
    // With an anchor only the first place is tried.
    do {
      ms.level = 0;
      const char* res = match(&ms, s1, p);
      if (res != NULL) {
        lua_pushnumber(L, (lua_Number)(s1 - s + 1));  // start
        lua_pushnumber(L, (lua_Number)(res - s));     // end
        // With NULL and no captures nothing is pushed, so find returns only the two positions.
        return pushCaptures(&ms, NULL, NULL) + 2;
      }
    } while (s1++ < ms.src_end && !anchor);
  }
  lua_pushnil(L);
  return 1;
}

// The iterator that str_gfind returns. Its upvalues are the subject, the pattern and the offset
// where the next search starts. A leading `^' is not an anchor here and matches itself.
int gfind_aux(lua_State* L) {
  MatchState ms;
  const char* s = lua_tostring(L, lua_upvalueindex(1));
  size_t ls = lua_strlen(L, lua_upvalueindex(1));
  const char* p = lua_tostring(L, lua_upvalueindex(2));
  initMatch(&ms, L, s, ls);
  for (const char* src = s + (size_t)lua_tonumber(L, lua_upvalueindex(3)); src <= ms.src_end; src++) {
    ms.level = 0;
    const char* e = match(&ms, src, p);
    if (e != NULL) {
      ptrdiff_t newstart = e - s;
      // Without this step an empty match would be found at the same place for ever. After an empty
      // match at the end the offset becomes the length plus 1, so the next call skips the loop and
      // finishes.
      if (e == src) newstart++;  // empty match: move on at least one place
      lua_pushnumber(L, (lua_Number)newstart);
      lua_replace(L, lua_upvalueindex(3));
      return pushCaptures(&ms, src, e);
    }
  }
  return 0;  // no more matches
}

int str_gfind(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  // Leaves just the subject and the pattern, so that with the 0 they become upvalues 1 to 3 in the
  // order gfind_aux expects.
  lua_settop(L, 2);
  lua_pushnumber(L, 0);
  lua_pushcclosure(L, gfind_aux, 3);
  return 1;
}

// Appends the replacement of the match [s, e): a string with %1..%9, the result
// of a function called with the captures (nothing when it is not a string), or
// the value of a table indexed by the first capture (the match itself when the
// value is false or nil).
void addReplacement(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
  lua_State* L = ms->L;
  // Stack slot 3 is the replacement, kept at that index by str_gsub. Whatever is pushed here must
  // be consumed again, since the buffer may keep its pieces on the stack below.
  int rt = lua_type(L, 3);
  if (rt == LUA_TSTRING || rt == LUA_TNUMBER) {
    const char* news = lua_tostring(L, 3);
    size_t l = lua_strlen(L, 3);
    for (size_t i = 0; i < l; i++) {
      if (news[i] != kEsc) {
        luaL_putchar(b, news[i]);
      } else {
        i++;  // skip the escape
        // A `%' at the very end of the replacement is dropped.
        if (i >= l) break;
        if (!isdigit(uchar(news[i]))) {
          luaL_putchar(b, news[i]);
        } else {
          // `%1' needs a real capture: when the pattern has none, checkCapture raises an error
          // rather than using the whole match.
          int level = checkCapture(ms, uchar(news[i]));
          pushOneCapture(ms, level);
          luaL_addvalue(b);
        }
      }
    }
    return;
  }
  if (rt == LUA_TTABLE) {
    pushCaptures(ms, s, e);
    // With three captures pushed, two are taken off and the first is left as the key. With none,
    // pushCaptures has pushed the whole match, which stays.
    lua_settop(L, lua_gettop(L) - (ms->level > 1 ? ms->level - 1 : 0));  // keep the first
    lua_gettable(L, 3);
    if (!lua_toboolean(L, -1)) {  // no value: keep the match
      lua_pop(L, 1);
      lua_pushlstring(L, s, (size_t)(e - s));
    }
  } else {
    lua_pushvalue(L, 3);
    int n = pushCaptures(ms, s, e);
    lua_call(L, n, 1);
  }
  // A value that is neither a string nor a number is popped and the match vanishes from the
  // result. For a table this concerns true values such as another table, since false and nil were
  // already replaced by the match.
  int t = lua_type(L, -1);
  if (t == LUA_TSTRING || t == LUA_TNUMBER)
    luaL_addvalue(b);
  else
    lua_pop(L, 1);
}

int str_gsub(lua_State* L) {
  size_t srcl;
  const char* src = luaL_checklstring(L, 1, &srcl);
  const char* p = luaL_checkstring(L, 2);
  // The default allows one match at each character and one at the end: "abc" with an empty pattern
  // and "-" gives "-a-b-c-" and a count of 4.
  int max_s = luaL_optint(L, 4, (lua_Number)srcl + 1);
  int anchor = (*p == '^');
  if (anchor) p++;
  int n = 0;
  MatchState ms;
  luaL_Buffer b;
  int rt = lua_type(L, 3);
  luaL_argcheck(L, rt == LUA_TSTRING || rt == LUA_TNUMBER || rt == LUA_TFUNCTION || rt == LUA_TTABLE, 3,
                "string or function expected");
  // Padding or cutting to four slots also keeps index 3 pointing at the replacement when optional
  // arguments are absent.
  lua_settop(L, 4);  // keep the buffer's pieces above the arguments
  luaL_buffinit(L, &b);
  initMatch(&ms, L, src, srcl);
  while (n < max_s) {
    ms.level = 0;
    const char* e = match(&ms, src, p);
    if (e) {
      n++;
      addReplacement(&ms, &b, src, e);
    }
    // A non-empty match moves src to its end. After an empty match or none, one character is
    // copied so that the loop advances; at the end of the subject it stops.
    if (e && e > src)  // a non-empty match: go past it
      src = e;
    else if (src < ms.src_end)
      luaL_putchar(&b, *src++);
    else
      break;
    if (anchor) break;
  }
  // Copies the rest of the subject, which remains when the limit or the anchor ended the loop
  // early.
  luaL_addlstring(&b, src, (size_t)(ms.src_end - src));
  luaL_pushresult(&b);
  lua_pushnumber(L, (lua_Number)n);
  return 2;
}

// ---------------------------------------------------------------- format

constexpr size_t kMaxItem = 512;
constexpr size_t kMaxFormat = 20;
const char kFlags[] = "-+ #0";

void addQuoted(lua_State* L, luaL_Buffer* b, int arg) {
  size_t l;
  const char* s = luaL_checklstring(L, arg, &l);
  luaL_putchar(b, '"');
  // The loop follows the length, not a terminator, so zero bytes inside the string are kept.
  for (; l > 0; l--, s++) {
    switch (*s) {
      case '"':
      case '\\':
      case '\n':
        // A newline is written as a backslash followed by a real line break, which Lua reads back
        // as a newline.
        luaL_putchar(b, '\\');
        luaL_putchar(b, *s);
        break;
      case '\0':
        // All three digits are written, so a digit that follows in the string is not read as part
        // of the escape.
        luaL_addlstring(b, "\\000", 4);
        break;
      default:
        luaL_putchar(b, *s);
        break;
    }
  }
  luaL_putchar(b, '"');
}

// %Q: a byte string as a Lua literal, a wide string as an L"..." literal.
void addSourceQuoted(lua_State* L, luaL_Buffer* b, int arg) {
  static const char kEscapes[] = "abtnvfr";  // units 7 to 13
  char hex[8];
  const lua_WChar* w = NULL;
  const char* s = NULL;
  size_t l;
  if (lua_type(L, arg) == LUA_TWSTRING) {
    w = lua_towstring(L, arg);
    l = lua_strlen(L, arg);
    luaL_putchar(b, 'L');
  } else {
    s = luaL_checklstring(L, arg, &l);
  }
  luaL_putchar(b, '"');
  for (size_t i = 0; i < l; i++) {
    unsigned int c = w ? w[i] : uchar(s[i]);
    // Indexing starts at 7, so a newline, code 10, takes entry 3, the letter `n'.
    if (c >= 7 && c <= 13) {
      luaL_putchar(b, '\\');
      luaL_putchar(b, kEscapes[c - 7]);
    } else if (c == '"' || c == '\\') {
      luaL_putchar(b, '\\');
      luaL_putchar(b, (char)c);
    } else if (c < 256 && isprint((int)c)) {
      luaL_putchar(b, (char)c);
    } else {
      // The widest form is a backslash, `x' and four digits, 7 bytes with the terminator, which
      // fits in hex.
      snprintf(hex, sizeof(hex), w ? "\\x%04x" : "\\x%02x", c);
      luaL_addstring(b, hex);
    }
  }
  luaL_putchar(b, '"');
}

// Integer part of a number as a 64-bit value (0 when out of range).
long long truncNumber(lua_Number d) {
  // d == d is false only for NaN. The limits lie just inside the range of a 64-bit integer, about
  // 9.22e18, because converting a double beyond it is undefined in C++.
  if (!(d == d) || d >= 9.2e18 || d <= -9.2e18) return 0;
  return (long long)d;
}

// %bF, %bf, %bd, %bw, %bb: the argument's raw bytes in the host's order.
void addRawNumber(lua_State* L, luaL_Buffer* b, int arg, char kind) {
  switch (kind) {
    case 'F': {
      double v = (double)luaL_checknumber(L, arg);
      luaL_addlstring(b, (const char*)&v, sizeof(v));
      break;
    }
    case 'f': {
      float v = (float)luaL_checknumber(L, arg);
      luaL_addlstring(b, (const char*)&v, sizeof(v));
      break;
    }
    case 'd': {
      // The value keeps its low 32 bits, so -1 is written as four bytes of 0xff. The two cases
      // below cut to 16 and 8 bits in the same way, so 258 under `b' writes the byte 2.
      unsigned int v = (unsigned int)truncNumber(luaL_checknumber(L, arg));
      luaL_addlstring(b, (const char*)&v, 4);
      break;
    }
    case 'w': {
      unsigned short v = (unsigned short)truncNumber(luaL_checknumber(L, arg));
      luaL_addlstring(b, (const char*)&v, 2);
      break;
    }
    case 'b':
      luaL_putchar(b, (char)(unsigned char)truncNumber(luaL_checknumber(L, arg)));
      break;
    default:  // nothing written; the argument is skipped
      break;
  }
}

// Reads flags, width and precision after a `%' into form ("%...c").
const char* scanFormat(lua_State* L, const char* strfrmt, char* form, int* hasprecision) {
  const char* p = strfrmt;
  while (*p != '\0' && strchr(kFlags, *p)) p++;
  // sizeof counts the terminator, so up to five flag characters pass and a sixth raises the error.
  if ((size_t)(p - strfrmt) >= sizeof(kFlags)) luaL_error(L, "invalid format (repeated flags)");
  if (isdigit(uchar(*p))) p++;  // width: two digits at most
  if (isdigit(uchar(*p))) p++;
  if (*p == '.') {
    p++;
    *hasprecision = 1;
    if (isdigit(uchar(*p))) p++;  // precision: two digits at most
    if (isdigit(uchar(*p))) p++;
  }
  if (isdigit(uchar(*p))) luaL_error(L, "invalid format (width or precision too long)");
  // For "%5.2f" strfrmt points at the `5' and p at the `f', so n is 4 and form becomes the whole
  // "%5.2f". With at most 5 flags, 2 digits, a dot and 2 digits, form has room to spare.
  size_t n = (size_t)(p - strfrmt) + 1;  // with the conversion letter
  if (n + 1 >= kMaxFormat) luaL_error(L, "invalid format string to `format'");
  form[0] = '%';
  memcpy(form + 1, strfrmt, n);
  form[n + 1] = '\0';
  return p;
}

// Raises the error for a conversion whose argument is missing (stack slots above
// the arguments hold the buffer's pieces, so they cannot be checked directly).
void missingArgument(lua_State* L, int arg, char conv, char next) {
  const char* tname;
  // Returning without an error is deliberate for options that are not valid: the switch in
  // str_format then reports them as such instead of as a missing argument.
  if (conv == '\0')
    return;  // the format ends after `%': an invalid option
  if (strchr("cdiouxXeEfgG", conv))
    tname = "number";
  else if (conv == 's' || conv == 'q' || conv == 'Q')
    tname = "string";
  else if (conv == 'B')
    tname = "boolean";
  else if (conv == 'b' && next != '\0' && strchr("Ffdwb", next))
    tname = "number";
  else
    return;  // an invalid option, or a conversion without argument
  luaL_argerror(L, arg, lua_pushfstring(L, "%s expected, got no value", tname));
}

// A number as an unsigned int, wrapping like the usual two's complement cast.
unsigned int toUnsigned(lua_Number d) {
  if (!(d == d)) return 0;
  if (d >= 9.2e18 || d <= -9.2e18) return 0;
  // Goes through the 64-bit type so that a negative value wraps: -1 becomes 4294967295, and
  // 5000000000 becomes 705032704.
  return (unsigned int)(long long)d;
}

int str_format(lua_State* L) {
  int arg = 1;
  size_t sfl;
  const char* strfrmt = luaL_checklstring(L, arg, &sfl);
  const char* strfrmt_end = strfrmt + sfl;
  int top = lua_gettop(L);  // the buffer's pieces go above the arguments
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  // Walks the format by length, so a zero byte in it is copied and does not end the result. Each
  // conversion takes the next argument, while `%%' takes none.
  while (strfrmt < strfrmt_end) {
    if (*strfrmt != '%') {
      luaL_putchar(&b, *strfrmt++);
      continue;
    }
    if (*++strfrmt == '%') {
      luaL_putchar(&b, *strfrmt++);  // %%
      continue;
    }
    // form holds the one conversion for snprintf and buff its output; both are fresh for each
    // conversion.
    char form[kMaxFormat];
    char buff[kMaxItem];
    int hasprecision = 0;
    int len = 0;
    if (isdigit(uchar(*strfrmt)) && *(strfrmt + 1) == '$')
      return luaL_error(L, "obsolete option (d$) to `format'");
    arg++;
    strfrmt = scanFormat(L, strfrmt, form, &hasprecision);
    // Has to come before the argument is read: a slot above top may hold a piece of the buffer,
    // which would pass for an argument.
    if (arg > top) missingArgument(L, arg, *strfrmt, strfrmt + 1 < strfrmt_end ? strfrmt[1] : '\0');
    switch (*strfrmt++) {
      case 'c':
      case 'd':
      case 'i':
        len = snprintf(buff, sizeof(buff), form, luaL_checkint(L, arg));
        break;
      case 'o':
      case 'u':
      case 'x':
      case 'X':
        len = snprintf(buff, sizeof(buff), form, toUnsigned(luaL_checknumber(L, arg)));
        break;
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G':
        len = snprintf(buff, sizeof(buff), form, (double)luaL_checknumber(L, arg));
        break;
      case 'q':
        addQuoted(L, &b, arg);
        continue;
      case 'B': {  // flags, width and precision do not apply to B, Q and b
        int t = lua_type(L, arg);
        // nil is accepted and written as "false".
        if (t != LUA_TBOOLEAN && t != LUA_TNIL) luaL_typerror(L, arg, "boolean");
        luaL_addstring(&b, lua_toboolean(L, arg) ? "true" : "false");
        continue;
      }
      case 'Q':
        addSourceQuoted(L, &b, arg);
        continue;
      case 'b': {
        char kind = '\0';
        // The letter after `b' picks the binary form and is consumed with it. At the end of the
        // format kind stays zero and nothing is written.
        if (strfrmt < strfrmt_end) kind = *strfrmt++;
        addRawNumber(L, &b, arg, kind);
        continue;
      }
      case 's': {
        size_t l;
        const char* s = luaL_checklstring(L, arg, &l);
        // The width has at most two digits, so it cannot pad a string of 100 bytes or more, and
        // adding the value whole gives the same text without the limit of buff.
        if (!hasprecision && l >= 100) {  // too long to format: keep it whole
          lua_pushvalue(L, arg);
          luaL_addvalue(&b);
          continue;
        }
        len = snprintf(buff, sizeof(buff), form, s);
        break;
      }
      default:
        return luaL_error(L, "invalid option to `format'");
    }
    if (len < 0) len = 0;
    // snprintf returns the length the full text would have had, so it is cut to what buff really
    // holds.
    if ((size_t)len >= sizeof(buff)) len = (int)sizeof(buff) - 1;
    // The length comes from snprintf rather than strlen, so `%c' with 0 adds its zero byte.
    luaL_addlstring(&b, buff, (size_t)len);
  }
  luaL_pushresult(&b);
  return 1;
}

// ---------------------------------------------------------------- pack and unpack

bool hostIsLittle() {
  // The lowest-addressed byte of the integer 1 is 1 on a little-endian host and 0 on a big-endian
  // one.
  const unsigned int one = 1;
  return *(const unsigned char*)&one == 1;
}

// Byte order state of a format: true for little-endian.
struct ByteOrder {
  bool little = hostIsLittle();
};

// Appends the low `size' bytes of v in the chosen order.
void putInt(std::string& out, unsigned long long v, int size, bool little) {
  for (int i = 0; i < size; i++) {
    // For 0x1234 in two bytes, little-endian order writes 34 12 and the other order 12 34. size
    // may be at most 8, or the shift would pass the width of v.
    int shift = 8 * (little ? i : size - 1 - i);
    out += (char)(unsigned char)(v >> shift);
  }
}

unsigned long long getInt(const unsigned char* p, int size, bool little) {
  // The bytes are joined without sign extension; a caller that wants a signed value casts the
  // result to the matching width.
  unsigned long long v = 0;
  for (int i = 0; i < size; i++) {
    int shift = 8 * (little ? i : size - 1 - i);
    v |= (unsigned long long)p[i] << shift;
  }
  return v;
}

void putFloatBytes(std::string& out, const void* p, int size, bool little) {
  unsigned char bytes[8];
  memcpy(bytes, p, (size_t)size);
  // The bytes are reversed only when the requested order differs from the host's. size must not
  // exceed the 8 bytes of the local array.
  bool swap = little != hostIsLittle();
  for (int i = 0; i < size; i++) out += (char)bytes[swap ? size - 1 - i : i];
}

void getFloatBytes(void* out, const unsigned char* p, int size, bool little) {
  unsigned char bytes[8];
  bool swap = little != hostIsLittle();
  for (int i = 0; i < size; i++) bytes[i] = p[swap ? size - 1 - i : i];
  memcpy(out, bytes, (size_t)size);
}

// Reads a decimal number at f[*i]; returns -1 when there is none.
long readCount(const char* f, size_t fl, size_t* i) {
  if (*i >= fl || !isdigit(uchar(f[*i]))) return -1;
  long n = 0;
  while (*i < fl && isdigit(uchar(f[*i]))) {
    // Once n has nine digits, further ones are read but ignored, so the value stays at or below
    // 999999999 and fits a 32-bit long: "12345678901" gives 123456789.
    if (n < 100000000) n = n * 10 + (f[*i] - '0');
    (*i)++;
  }
  return n;
}

int badCode(lua_State* L, int arg, char c) {
  char msg[16];
  snprintf(msg, sizeof(msg), "bad code `%c'", c);
  return luaL_argerror(L, arg, msg);
}

// The codes shared by pack and unpack. `@' is handled by str_pack alone, so unpack refuses it.
const char kPackCodes[] = "bcBhHilILfdnAzpPa";

// Reads the next code of a pack or unpack format with its optional w prefix;
// byte-order settings and separators (and any count after them) are applied
// and passed over. Returns false at the end of the format; a final w ends it.
bool nextCode(const char* f, size_t fl, size_t* i, ByteOrder* order, char* code, bool* wide) {
  while (*i < fl) {
    char c = f[(*i)++];
    *wide = false;
    // `w' makes only the string codes wide; before another code it is passed over without effect.
    if (c == 'w') {
      if (*i >= fl) return false;
      c = f[(*i)++];
      *wide = strchr("AzpPa", c) != NULL;
    }
    switch (c) {
      case '<': order->little = true; break;
      case '>': order->little = false; break;
      case '=': order->little = hostIsLittle(); break;
      case ' ':
      case ',':
        break;
      default:
        *code = c;
        return true;
    }
    // Reached only after a setting or separator. The digits have to be consumed here, or the next
    // turn would take them for a code.
    readCount(f, fl, i);
  }
  return false;
}

// Turns its arguments into bytes as the format directs. produced follows the length of out so that
// a block can be padded. In "@4bb@" with 1 and 2 the first `@' opens a block of 4 bytes, two bytes
// are written and the second `@' adds two zero bytes.
int str_pack(lua_State* L) {
  size_t fl;
  const char* f = luaL_checklstring(L, 1, &fl);
  int arg = 2;
  ByteOrder order;
  std::string out;  // freed by unwinding when an argument is wrong
  int blockState = 0;  // 0 no block yet, 1 open, 2 closed
  size_t produced = 0, blockStart = 0;
  long blockSize = 0;
  int pad = 0;
  size_t i = 0;
  char c;
  bool wide;
  while (nextCode(f, fl, &i, &order, &c, &wide)) {
    switch (c) {
      case '@':
        if (blockState == 0) {  // open the block: size, then an optional pad byte
          blockSize = readCount(f, fl, &i);
          if (blockSize < 0) blockSize = 0;
          if (i < fl && f[i] == ':') {
            i++;
            long m = readCount(f, fl, &i);
            pad = m < 0 ? 0 : (int)(m & 0xff);
          }
          blockStart = produced;
          blockState = 1;
        } else if (blockState == 1) {
          // Only fills up: a block that already holds more than its size is left as it is.
          while (produced - blockStart < (size_t)blockSize) {
            out += (char)pad;
            produced++;
          }
          blockState = 2;
        }
        continue;
      default:
        // strchr also finds the terminating zero of the list, so a zero byte in the format needs
        // its own test.
        if (c == '\0' || strchr(kPackCodes, c) == NULL) return badCode(L, 1, c);
        break;
    }
    long count = readCount(f, fl, &i);
    // A missing count and a count of 0 both mean 1. Each repetition takes its own argument, for
    // the string codes as well.
    if (count <= 0) count = 1;
    for (long k = 0; k < count; k++, arg++) {
      switch (c) {
        case 'b':
        case 'c':
          // Only the low byte is written, so signed and unsigned codes share this case and -1
          // becomes 0xff.
          putInt(out, (unsigned long long)truncNumber(luaL_checknumber(L, arg)), 1, order.little);
          produced += 1;
          break;
        case 'B':
          if (!lua_isboolean(L, arg)) luaL_argerror(L, arg, "expected a boolean");
          out += (char)(lua_toboolean(L, arg) ? 1 : 0);
          produced += 1;
          break;
        case 'h':
        case 'H':
          putInt(out, (unsigned long long)truncNumber(luaL_checknumber(L, arg)), 2, order.little);
          produced += 2;
          break;
        case 'i':
        case 'l':
          putInt(out, (unsigned long long)(long long)(int)(unsigned int)truncNumber(luaL_checknumber(L, arg)), 4,
                 order.little);
          produced += 4;
          break;
        case 'I':
        case 'L': {
          lua_Number d = luaL_checknumber(L, arg);
          // The unsigned codes clamp where the signed ones wrap: a negative number or NaN gives 0,
          // and anything above the 32-bit maximum gives that maximum. The negated test is what
          // catches NaN.
          if (!(d >= 0)) d = 0;
          if (d > 4294967295.0) d = 4294967295.0;
          putInt(out, (unsigned long long)d, 4, order.little);
          produced += 4;
          break;
        }
        case 'f': {
          float v = (float)luaL_checknumber(L, arg);
          putFloatBytes(out, &v, 4, order.little);
          produced += 4;
          break;
        }
        case 'd':
        case 'n': {
          double v = (double)luaL_checknumber(L, arg);
          putFloatBytes(out, &v, 8, order.little);
          produced += 8;
          break;
        }
        default: {  // A z p P a: strings, with a length prefix for p P a
          size_t len;
          const char* s = NULL;
          const lua_WChar* w = NULL;
          if (wide) {
            int n;
            w = luaL_checklwstring(L, arg, &n);
            len = (size_t)n;
          } else {
            s = luaL_checklstring(L, arg, &len);
          }
          int prefix = (c == 'p') ? 1 : (c == 'P') ? 2 : (c == 'a') ? 4 : 0;
          if (prefix) {
            // The prefix counts units, not bytes: a wide string of 2 units under `p' writes a 2
            // and then 4 bytes.
            putInt(out, (unsigned long long)len, prefix, order.little);
            produced += (size_t)prefix;
          }
          if (wide) {
            for (size_t u = 0; u < len; u++) putInt(out, w[u], 2, order.little);
            produced += 2 * len;
            // The terminator is one unit, so two zero bytes for a wide string.
            if (c == 'z') {
              putInt(out, 0, 2, order.little);
              produced += 2;
            }
          } else {
            out.append(s, len);
            produced += len;
            if (c == 'z') {
              out += '\0';
              produced += 1;
            }
          }
          break;
        }
      }
    }
  }
  lua_pushlstring(L, out.data(), out.size());
  return 1;
}

// Reads values from d as the format directs and returns the position after the last byte read,
// followed by the values: the bytes 1, 2, 3 with "bb" return 3, 1, 2. When the data runs out, it
// stops without an error and returns what it has, with the position of the field that did not fit.
int str_unpack(lua_State* L) {
  size_t dl, fl;
  const unsigned char* d = (const unsigned char*)luaL_checklstring(L, 1, &dl);
  const char* f = luaL_checklstring(L, 2, &fl);
  long init = luaL_optlong(L, 3, 1);
  size_t pos = init < 1 ? 0 : (size_t)(init - 1);
  if (pos > dl) pos = dl;
  ByteOrder order;
  // Clears the optional start argument so that slot 3 is free for the position and the values
  // stack up right above it, in the order of the results.
  lua_settop(L, 2);
  lua_pushnil(L);  // 3: the final position goes here
  int nvalues = 0;
  size_t i = 0;
  bool done = false;
  char c;
  bool wide;
  while (!done && nextCode(f, fl, &i, &order, &c, &wide)) {
    if (c == '\0' || strchr(kPackCodes, c) == NULL) return badCode(L, 2, c);
    long count = readCount(f, fl, &i);
    if (count <= 0) count = 1;
    // So "A3" yields one string of three units, while "b3" yields three numbers.
    long reps = (c == 'A') ? 1 : count;  // for A the count is the length
    for (long k = 0; k < reps && !done; k++) {
      size_t left = dl - pos;
      // One slot is for the next value and one for the position pushed at the end.
      luaL_checkstack(L, 2, "too many results to unpack");
      switch (c) {
        case 'b':
        case 'c':
        case 'B':
          if (left < 1) {
            done = true;
            break;
          }
          if (c == 'B')
            lua_pushboolean(L, d[pos] != 0);
          else if (c == 'b')
            lua_pushnumber(L, d[pos]);
          else
            lua_pushnumber(L, (signed char)d[pos]);
          pos += 1;
          nvalues++;
          break;
        case 'h':
        case 'H': {
          if (left < 2) {
            done = true;
            break;
          }
          unsigned int v = (unsigned int)getInt(d + pos, 2, order.little);
          // The cast to short brings the sign back: the bytes ff ff give -1 for `h' and 65535 for
          // `H'.
          lua_pushnumber(L, c == 'h' ? (lua_Number)(short)v : (lua_Number)v);
          pos += 2;
          nvalues++;
          break;
        }
        case 'i':
        case 'l':
        case 'I':
        case 'L': {
          if (left < 4) {
            done = true;
            break;
          }
          unsigned int v = (unsigned int)getInt(d + pos, 4, order.little);
          // As with two bytes, the cast to int makes the top bit a sign for `i' and `l' only.
          lua_pushnumber(L, (c == 'i' || c == 'l') ? (lua_Number)(int)v : (lua_Number)v);
          pos += 4;
          nvalues++;
          break;
        }
        case 'f': {
          if (left < 4) {
            done = true;
            break;
          }
          float v;
          getFloatBytes(&v, d + pos, 4, order.little);
          lua_pushnumber(L, v);
          pos += 4;
          nvalues++;
          break;
        }
        case 'd':
        case 'n': {
          if (left < 8) {
            done = true;
            break;
          }
          double v;
          getFloatBytes(&v, d + pos, 8, order.little);
          lua_pushnumber(L, v);
          pos += 8;
          nvalues++;
          break;
        }
        default: {  // A z p P a
          size_t unit = wide ? 2 : 1;
          // len is counted in units, start is where the body begins and skip is the size of a
          // terminator to pass over. The branches below only fill these in, and pos moves once the
          // body is known to fit.
          size_t len = 0, skip = 0, start = pos;
          if (c == 'A') {
            len = (size_t)count;
          } else if (c == 'z') {
            if (left == 0) {
              done = true;
              break;
            }
            size_t e = pos;
            bool found = false;
            if (wide) {
              // Steps by whole units from pos, so a zero byte that is half of a unit does not end
              // the string.
              for (; e + 2 <= dl; e += 2)
                if (getInt(d + e, 2, order.little) == 0) {
                  found = true;
                  break;
                }
            } else {
              for (; e < dl; e++)
                if (d[e] == 0) {
                  found = true;
                  break;
                }
            }
            len = (e - pos) / unit;
            // Without a terminator the string runs to the end of the data, and there is nothing to
            // skip.
            skip = found ? unit : 0;
          } else {
            int prefix = (c == 'p') ? 1 : (c == 'P') ? 2 : 4;
            if (left < (size_t)prefix) {
              done = true;
              break;
            }
            len = (size_t)getInt(d + pos, prefix, order.little);
            start = pos + (size_t)prefix;
          }
          // Dividing the remaining bytes avoids the overflow that len * unit could cause with a
          // large length. start is at most dl here, so the subtraction cannot wrap.
          if (len > (dl - start) / unit) {  // the body does not fit
            done = true;
            break;
          }
          if (wide) {
            luaL_Buffer b;
            luaL_wbuffinit(L, &b);
            for (size_t u = 0; u < len; u++) {
              // Units are assembled from bytes, so the chosen byte order applies and d needs no
              // alignment.
              lua_WChar ch = (lua_WChar)getInt(d + start + 2 * u, 2, order.little);
              luaL_addlwstring(&b, &ch, 1);
            }
            luaL_pushresult(&b);
            if (lua_type(L, -1) != LUA_TWSTRING) {  // empty: still a wide string
              lua_WChar none = 0;
              lua_pop(L, 1);
              lua_pushlwstring(L, &none, 0);
            }
          } else {
            lua_pushlstring(L, (const char*)d + start, len);
          }
          pos = start + len * unit + skip;
          nvalues++;
          break;
        }
      }
    }
  }
  // pos is a 0-based offset, so adding 1 gives the position from which a later unpack can
  // continue.
  lua_pushnumber(L, (lua_Number)(pos + 1));
  lua_replace(L, 3);
  return nvalues + 1;
}

// lualex: Lua escape sequences in text turned into their characters. In wide
// mode every character is followed by a zero byte, so that plain text becomes
// 16-bit units; a \x escape gives its 16-bit value, low byte first, in both modes.
int str_lualex(lua_State* L) {
  size_t l;
  const char* s = luaL_checklstring(L, 1, &l);
  bool wide = luaL_optnumber(L, 2, 0) != 0;
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  // Used for every character except those from a \x escape, which writes its own two bytes.
  auto put = [&](int ch) {
    luaL_putchar(&b, (char)ch);
    if (wide) luaL_putchar(&b, '\0');
  };
  size_t i = 0;
  while (i < l) {
    char c = s[i++];
    if (c != '\\') {
      put(uchar(c));
      continue;
    }
    if (i >= l) {  // a final backslash
      put(0);
      break;
    }
    c = s[i++];
    switch (c) {
      case 'a': put(7); break;
      case 'b': put(8); break;
      case 'f': put(12); break;
      case 'n': put(10); break;
      case 'r': put(13); break;
      case 't': put(9); break;
      case 'v': put(11); break;
      case 'x': {
        // `\x' without a hexadecimal digit stands for the letter x, as an unknown escape does.
        if (i >= l || !isxdigit(uchar(s[i]))) {
          put('x');
          break;
        }
        unsigned int v = 0;
        // Two digits in byte mode keep v below 256, so the high byte written after it is 0: \x41
        // gives 41 00. In wide mode \x0416 gives 16 04.
        int maxDigits = wide ? 4 : 2;
        for (int n = 0; n < maxDigits && i < l && isxdigit(uchar(s[i])); n++, i++) {
          int h = uchar(s[i]);
          v = v * 16 + (unsigned int)(isdigit(h) ? h - '0' : tolower(h) - 'a' + 10);
        }
        luaL_putchar(&b, (char)(v & 0xff));
        luaL_putchar(&b, (char)((v >> 8) & 0xff));
        break;
      }
      default:
        if (isdigit(uchar(c))) {
          int v = c - '0';
          // Takes up to three decimal digits in all and keeps the low byte, so \65 gives `A' and
          // \300 gives 300 - 256 = 44.
          for (int n = 1; n < 3 && i < l && isdigit(uchar(s[i])); n++, i++) v = v * 10 + (s[i] - '0');
          put(v & 0xff);
        } else {
          // Any other escaped character stands for itself, which covers the backslash and the
          // quotes.
          put(uchar(c));
        }
        break;
    }
  }
  luaL_pushresult(&b);
  return 1;
}

// Name and function pairs for luaL_openlib; the NULL pair ends the list and must stay last.
const luaL_reg strlib[] = {
    {"len", str_len},
    {"sub", str_sub},
    {"lower", str_lower},
    {"upper", str_upper},
    {"char", str_char},
    {"rep", str_rep},
    {"byte", str_byte},
    {"format", str_format},
    {"dump", str_dump},
    {"find", str_find},
    {"gfind", str_gfind},
    {"gsub", str_gsub},
    {"lualex", str_lualex},
    {NULL, NULL},
};

const luaL_reg packlib[] = {
    {"pack", str_pack},
    {"unpack", str_unpack},
    {NULL, NULL},
};

}  // namespace

LUALIB_API int luaopen_string(lua_State* L) {
  luaL_openlib(L, LUA_STRLIBNAME, strlib, 0);
  lua_pushvalue(L, -1);
  lua_setdefaultmetatable(L, LUA_TSTRING);  // s:upper() and s.len find the library
  lua_pop(L, 1);
  // luaL_openlib reuses the table already registered under this name, so pack and unpack join the
  // functions above, and that table is the one result.
  luaL_openlib(L, LUA_STRLIBNAME, packlib, 0);
  return 1;
}
