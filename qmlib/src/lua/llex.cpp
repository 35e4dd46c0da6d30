// Lexical analyzer.
#include "llex.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "ldo.h"
#include "lmem.h"
#include "lparser.h"
#include "lstate.h"
#include "lstring.h"

// `continue' is a reserved word of the dialect.
#define LUA_RESERVE_CONTINUE 1

// Turns a character stream into tokens, one for each luaX_lex call. luaX_setinput has to run
// first: it loads `current', which from then on holds the next unconsumed character, and detects
// UTF-16 input. The next macro advances `current' through readchar. Token text gathers in
// ls->buff, with bufflen as its used length, and values leave through SemInfo. The buffer also
// supplies the text for error messages, so what a reader leaves in it after a token matters.
// Errors end in luaD_throw and do not return.
#define MAXSRC 80
// Has to differ from EOZ as well as from every byte, since luaX_setinput can store an EOZ in
// pending.
#define NO_PENDING (-2)

// The order must match the token codes: luaX_token2str indexes this table with token -
// FIRST_RESERVED, and luaX_init takes the first NUM_RESERVED entries as the reserved words.
const char* const luaX_tokens[] = {
    "and",    "break", "continue", "do",     "else",     "elseif",   "end",   "false", "for",
    "function", "if",  "in",       "local",  "nil",      "not",      "or",    "repeat", "return",
    "then",   "true",  "until",    "while",  "*name",    "..",       "...",   "==",    ">=",
    "<=",     "~=",    "*number",  "*string", "*wstring", "<<",      ">>",    "<eof>", nullptr};

void luaX_init(lua_State* L) {
  for (int i = 0; i < NUM_RESERVED; i++) {
    TString* ts = luaS_new(L, luaX_tokens[i]);
    luaS_fix(ts);  // reserved words are never collected
    if (!LUA_RESERVE_CONTINUE && i + FIRST_RESERVED == TK_CONTINUE) continue;
    // Stores the index plus one, so that 0 means an ordinary name: "and" gets 1, "break" gets 2.
    // luaX_lex subtracts the one again.
    ts->tsv.reserved = static_cast<lu_byte>(i + 1);
  }
}

void luaX_checklimit(LexState* ls, int val, int limit, const char* msg) {
  // A value equal to the limit still passes.
  if (val > limit) {
    msg = luaO_pushfstring(ls->L, "too many %s (limit=%d)", msg, limit);
    luaX_syntaxerror(ls, msg);
  }
}

void luaX_errorline(LexState* ls, const char* s, const char* token, int line) {
  lua_State* L = ls->L;
  char buff[MAXSRC];
  luaO_chunkid(buff, getstr(ls->source), MAXSRC);
  // The message stays on top of the stack, where the code that catches the error picks it up.
  luaO_pushfstring(L, "%s:%d: %s near `%s'", buff, line, s, token);
  luaD_throw(L, LUA_ERRSYNTAX);
}

[[noreturn]] static void luaX_error(LexState* ls, const char* s, const char* token) {
  luaX_errorline(ls, s, token, ls->linenumber);
}

// Appends one byte, doubling the buffer when it is full. Only the low byte of c is kept, so the
// unit 0x0416 of a wide source is saved as 0x16.
static void save(LexState* ls, int c) {
  Mbuffer* b = ls->buff;
  if (ls->bufflen + 1 > b->buffsize) {
    // Tested before the doubling, so the new size cannot overflow.
    if (b->buffsize >= MAX_SIZET / 2) luaX_error(ls, "lexical element too long", "");
    size_t newsize = b->buffsize * 2;
    if (newsize < LUA_MINBUFFER) newsize = LUA_MINBUFFER;
    luaZ_resizebuffer(ls->L, b, newsize);
  }
  b->buffer[ls->bufflen++] = static_cast<char>(c);
}

// The buffer's text as a C string (for messages).
static const char* buffertext(LexState* ls) {
  // The terminator is stored but not counted, so a reader can go on appending where it stopped.
  save(ls, '\0');
  ls->bufflen--;
  return luaZ_buffer(ls->buff);
}

const char* luaX_token2str(LexState* ls, int token) {
  if (token < FIRST_RESERVED) {
    // Codes that do not print are shown by number: 7 becomes char(7).
    if (token < 32 || token == 127 || token > 255) return luaO_pushfstring(ls->L, "char(%d)", token);
    return luaO_pushfstring(ls->L, "%c", token);
  }
  return luaX_tokens[token - FIRST_RESERVED];
}

[[noreturn]] static void luaX_lexerror(LexState* ls, const char* s, int token) {
  // At the end of the input the message shows <eof> instead of the buffer.
  if (token == TK_EOS)
    luaX_error(ls, s, luaX_token2str(ls, token));
  else
    luaX_error(ls, s, buffertext(ls));
}

void luaX_syntaxerror(LexState* ls, const char* msg) {
  const char* lasttoken;
  switch (ls->t.token) {
    case TK_NAME:
      // A name's text comes from the token itself, not from the buffer. Literals below do use the
      // buffer, which is why read_wstring leaves a narrow copy there.
      lasttoken = getstr(ls->t.seminfo.ts);
      break;
    case TK_STRING:
    case TK_WSTRING:
    case TK_NUMBER:
      lasttoken = buffertext(ls);
      break;
    default:
      lasttoken = luaX_token2str(ls, ls->t.token);
      break;
  }
  luaX_error(ls, msg, lasttoken);
}

static int readchar(LexState* ls) {
  // A byte put back by luaX_setinput is delivered before the stream is read again.
  if (ls->pending != NO_PENDING) {
    int c = ls->pending;
    ls->pending = NO_PENDING;
    return c;
  }
  if (!ls->wide) return zgetc(ls->z);
  int lo = zgetc(ls->z);
  if (lo == EOZ) return EOZ;
  int hi = zgetc(ls->z);
  if (hi == EOZ) return EOZ;  // a lone final byte ends the input
  // The low byte comes first: the bytes 0x16 0x04 make the unit 0x0416.
  return lo | (hi << 8);
}

#define next(ls) ((ls)->current = readchar(ls))
// Saves before advancing, since next overwrites `current'.
#define save_and_next(ls) (save(ls, (ls)->current), next(ls))

// Every newline consumed has to go through here, or the line numbers in messages drift.
static void inclinenumber(LexState* ls) {
  next(ls);  // skip `\n'
  ++ls->linenumber;
  luaX_checklimit(ls, ls->linenumber, MAX_INT, "lines in a chunk");
}

void luaX_setinput(lua_State* L, LexState* ls, ZIO* z, TString* source) {
  ls->L = L;
  // TK_EOS here stands for having no token read ahead.
  ls->lookahead.token = TK_EOS;
  ls->z = z;
  ls->fs = nullptr;
  ls->linenumber = 1;
  ls->lastline = 1;
  ls->source = source;
  ls->bufflen = 0;
  ls->wide = 0;
  ls->pending = NO_PENDING;
  next(ls);
  // FF FE switches to 16-bit units, and wide is set before next so that the first unit is read
  // whole. After FF and any other byte, that byte is put back and the FF is treated as ordinary
  // input.
  if (ls->current == 0xFF) {  // UTF-16 (little endian) marker?
    int c = zgetc(z);
    if (c == 0xFE) {
      ls->wide = 1;
      next(ls);
    } else {
      ls->pending = c;
    }
  }
}

// Plain ASCII ranges do not depend on the locale, and also accept EOZ and 16-bit units, values
// that the <cctype> functions are not defined for.
static bool isletter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
static bool isdigitc(int c) { return c >= '0' && c <= '9'; }
static bool isxdigitc(int c) {
  return isdigitc(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
static int hexvalue(int c) {
  if (isdigitc(c)) return c - '0';
  // Setting bit 0x20 turns upper case into lower: 'B' (0x42) becomes 'b' (0x62) and gives 11. The
  // caller must have checked isxdigitc.
  return (c | 0x20) - 'a' + 10;
}

// Numbers of the stock language, and the dialect's 0x literals.
static void read_numeral(LexState* ls, int comma, SemInfo* seminfo) {
  ls->bufflen = 0;
  // With comma set, luaX_lex has already consumed the leading point, so it is put back into the
  // text for the conversion.
  if (comma) save(ls, '.');
  if (!comma && ls->current == '0') {
    save_and_next(ls);
    if (ls->current == 'x') {  // hexadecimal literal: up to 8 digits, signed 32-bit
      save_and_next(ls);
      uint32_t v = 0;
      // the character after "0x" always takes the first digit position
      if (ls->current != EOZ && ls->current != '\n') {
        // A first character that is not a hex digit counts as 0 but is consumed all the same: 0xg1
        // reads as 1.
        if (isxdigitc(ls->current)) v = static_cast<uint32_t>(hexvalue(ls->current));
        save_and_next(ls);
      }
      // Starts at 1 because the first position is already taken. A ninth digit is left for the
      // next token.
      for (int n = 1; n < 8 && isxdigitc(ls->current); n++) {
        v = (v << 4) | static_cast<uint32_t>(hexvalue(ls->current));
        save_and_next(ls);
      }
      // Going through int32_t gives large literals a negative value: 0xFFFFFFFF is -1, while
      // 0x7FFFFFFF is 2147483647.
      seminfo->r = static_cast<lua_Number>(static_cast<int32_t>(v));
      return;
    }
  }
  while (isdigitc(ls->current)) save_and_next(ls);
  if (ls->current == '.') {
    save_and_next(ls);
    // Text such as 3..4 could be a decimal point or a concatenation, so it is refused rather than
    // guessed.
    if (ls->current == '.') {
      save_and_next(ls);
      luaX_lexerror(ls, "ambiguous syntax (decimal point x string concatenation)", TK_NUMBER);
    }
  }
  while (isdigitc(ls->current)) save_and_next(ls);
  if (ls->current == 'e' || ls->current == 'E') {
    save_and_next(ls);  // read `E'
    if (ls->current == '+' || ls->current == '-') save_and_next(ls);  // optional exponent sign
    while (isdigitc(ls->current)) save_and_next(ls);
  }
  // The scan above is loose; this conversion decides. An exponent without digits, as in 3e, gets
  // this far and is rejected here.
  if (!luaO_str2d(buffertext(ls), &seminfo->r)) luaX_lexerror(ls, "malformed number", TK_NUMBER);
}

// Long strings [[ ... ]] (nested pairs allowed) and long comments (seminfo null).
static void read_long_string(LexState* ls, SemInfo* seminfo) {
  // Counts the nested pairs still open. In [[a[[b]]c]] it rises to 1 at the inner [[, drops to 0
  // at the first ]], and the second ]] ends the string.
  int cont = 0;
  ls->bufflen = 0;
  // luaX_lex has already consumed this bracket; saving it by hand makes the opening take exactly
  // two bytes of the buffer.
  save(ls, '[');  // save first `['
  save_and_next(ls);  // pass the second `['
  if (ls->current == '\n') inclinenumber(ls);  // string starts with a newline? skip it
  for (;;) {
    switch (ls->current) {
      case EOZ:
        luaX_lexerror(ls, seminfo ? "unfinished long string" : "unfinished long comment", TK_EOS);
      case '[':
        save_and_next(ls);
        if (ls->current == '[') {
          cont++;
          save_and_next(ls);
        }
        continue;
      case ']':
        save_and_next(ls);
        if (ls->current == ']') {
          if (cont == 0) goto endloop;
          cont--;
          save_and_next(ls);
        }
        continue;
      case '\n':
        save(ls, '\n');
        inclinenumber(ls);
        // Dropping the text at each newline keeps a long comment from growing the buffer.
        if (!seminfo) ls->bufflen = 0;  // comments need no text
        continue;
      default:
        save_and_next(ls);  // wide sources keep the low byte of each unit
    }
  }
endloop:
  save_and_next(ls);  // skip the second `]'
  // Cuts two brackets off each end: [[ab]] leaves 6 bytes, of which 2 are taken from offset 2.
  if (seminfo) seminfo->ts = luaS_newlstr(ls->L, luaZ_buffer(ls->buff) + 2, ls->bufflen - 4);
}

// Value of a \ddd escape (the first digit is current).
static int read_decimal_escape(LexState* ls) {
  int c = 0;
  int i = 0;
  // Takes at most three digits, so \0651 gives 65 and leaves the '1' as text. The result can reach
  // 999; callers check the range.
  do {
    c = 10 * c + (ls->current - '0');
    next(ls);
  } while (++i < 3 && isdigitc(ls->current));
  return c;
}

// Both delimiters are saved with the text, so error messages can quote the literal as it stands;
// they are cut off at the end.
static void read_string(LexState* ls, int del, SemInfo* seminfo) {
  ls->bufflen = 0;
  save_and_next(ls);
  while (ls->current != del) {
    switch (ls->current) {
      case EOZ:
        luaX_lexerror(ls, "unfinished string", TK_EOS);
      case '\n':
        luaX_lexerror(ls, "unfinished string", TK_STRING);
      case '\\':
        next(ls);  // do not save the `\'
        switch (ls->current) {
          case 'a': save(ls, '\a'); next(ls); break;
          case 'b': save(ls, '\b'); next(ls); break;
          case 'f': save(ls, '\f'); next(ls); break;
          case 'n': save(ls, '\n'); next(ls); break;
          case 'r': save(ls, '\r'); next(ls); break;
          case 't': save(ls, '\t'); next(ls); break;
          case 'v': save(ls, '\v'); next(ls); break;
          // An escaped newline stays in the string and still counts as a line.
          case '\n': save(ls, '\n'); inclinenumber(ls); break;
          case EOZ: break;  // will raise an error next loop
          case 'x': {  // \x with one or two hex digits
            next(ls);
            // Without a hex digit after it, \x is simply the letter x, and the current character
            // is read as usual.
            if (!isxdigitc(ls->current)) {
              save(ls, 'x');
              break;
            }
            int c = 0;
            // Stops at two digits: \x414 gives 'A' followed by '4'.
            for (int i = 0; i < 2 && isxdigitc(ls->current); i++) {
              c = c * 16 + hexvalue(ls->current);
              next(ls);
            }
            save(ls, c);
            break;
          }
          default:
            if (!isdigitc(ls->current)) {
              save_and_next(ls);  // handles \\, \", \', and \?
            } else {
              int c = read_decimal_escape(ls);
              if (c > UCHAR_MAX) luaX_lexerror(ls, "escape sequence too large", TK_STRING);
              save(ls, c);
            }
        }
        break;
      default:
        save_and_next(ls);
    }
  }
  save_and_next(ls);  // skip delimiter
  // Leaves out the two delimiters: "ab" has 4 bytes in the buffer and yields 2.
  seminfo->ts = luaS_newlstr(ls->L, luaZ_buffer(ls->buff) + 1, ls->bufflen - 2);
}

// Wide literals L"...": the buffer holds 16-bit units, two bytes each.
static void save_unit(LexState* ls, int u) {
  lua_WChar w = static_cast<lua_WChar>(u);
  char b[sizeof(w)];
  // Copied bytewise in the machine's own order, since the buffer position need not be aligned for
  // a 16-bit unit.
  std::memcpy(b, &w, sizeof(w));
  for (char c : b) save(ls, static_cast<unsigned char>(c));
}

[[noreturn]] static void wide_lexerror(LexState* ls, const char* msg, int token) {
  if (token != TK_EOS) {  // show the literal's text (low bytes) in the message
    size_t n = ls->bufflen / sizeof(lua_WChar);
    char* b = luaZ_buffer(ls->buff);
    for (size_t i = 0; i < n; i++) {
      lua_WChar w;
      std::memcpy(&w, b + i * sizeof(w), sizeof(w));
      // Narrowing in place works because the write position i never passes the read position 2 *
      // i.
      b[i] = static_cast<char>(w & 0xFF);
    }
    ls->bufflen = n;
  }
  luaX_lexerror(ls, msg, token);
}

static void read_wstring(LexState* ls, SemInfo* seminfo) {
  // Discards the single-byte L that luaX_lex saved; from here on the buffer holds only two-byte
  // units.
  ls->bufflen = 0;
  next(ls);  // skip the opening quote (the L is already consumed)
  // The prefix is put back as units, so that an error message shows the literal from its start.
  save_unit(ls, 'L');
  save_unit(ls, '"');
  while (ls->current != '"') {
    switch (ls->current) {
      case EOZ:
        wide_lexerror(ls, "unfinished string", TK_EOS);
      case '\n':
        wide_lexerror(ls, "unfinished string", TK_WSTRING);
      case '\\':
        next(ls);
        switch (ls->current) {
          case 'a': save_unit(ls, '\a'); next(ls); break;
          case 'b': save_unit(ls, '\b'); next(ls); break;
          case 'f': save_unit(ls, '\f'); next(ls); break;
          case 'n': save_unit(ls, '\n'); next(ls); break;
          case 'r': save_unit(ls, '\r'); next(ls); break;
          case 't': save_unit(ls, '\t'); next(ls); break;
          case 'v': save_unit(ls, '\v'); next(ls); break;
          case '\n': save_unit(ls, '\n'); inclinenumber(ls); break;
          case EOZ: break;
          case 'x': {  // \x with one to four hex digits
            next(ls);
            if (!isxdigitc(ls->current)) {
              save_unit(ls, 'x');
              break;
            }
            int c = 0;
            // Four hex digits at most, so the value always fits in one 16-bit unit.
            for (int i = 0; i < 4 && isxdigitc(ls->current); i++) {
              c = c * 16 + hexvalue(ls->current);
              next(ls);
            }
            save_unit(ls, c);
            break;
          }
          default:
            if (!isdigitc(ls->current)) {
              save_unit(ls, ls->current);
              next(ls);
            } else {
              int c = read_decimal_escape(ls);
              if (c > UCHAR_MAX) wide_lexerror(ls, "escape sequence too large", TK_WSTRING);
              save_unit(ls, c);
            }
        }
        break;
      default:
        // Unlike the narrow readers, this keeps the whole unit of a wide source.
        save_unit(ls, ls->current);
        next(ls);
    }
  }
  next(ls);  // skip delimiter
  // Leaves out the L and the opening quote: L"ab" has 4 units in the buffer, so n is 2. The
  // closing quote was never saved.
  size_t n = ls->bufflen / sizeof(lua_WChar) - 2;
  // copy the units out (the buffer is not necessarily aligned for lua_WChar)
  lua_WChar* units = luaM_newvector(ls->L, n + 1, lua_WChar);
  std::memcpy(units, luaZ_buffer(ls->buff) + 2 * sizeof(lua_WChar), n * sizeof(lua_WChar));
  TString* ts;
  // Creating the string may throw, and the collector does not know the temporary array, so it is
  // freed here before the exception goes on.
  try {
    ts = luaS_newlwstr(ls->L, units, n);
  } catch (...) {
    luaM_freearray(ls->L, units, n + 1, lua_WChar);
    throw;
  }
  luaM_freearray(ls->L, units, n + 1, lua_WChar);
  seminfo->ts = ts;
  // keep a narrow copy of the text for error messages
  size_t nb = n + 3;
  char* b = luaZ_buffer(ls->buff);
  // Narrows the units in place, keeping low bytes only. For L"ab" the loop writes 4 bytes, and the
  // closing quote added after it makes the 5 that bufflen then reports.
  for (size_t i = 0; i < n + 2; i++) {
    lua_WChar w;
    std::memcpy(&w, b + i * sizeof(w), sizeof(w));
    b[i] = static_cast<char>(w & 0xFF);
  }
  b[n + 2] = '"';
  ls->bufflen = nb;
}

// Loops over blanks, newlines and comments until a token is complete. Returns a token code or, for
// single-character tokens, the character itself; seminfo is filled only for names, strings and
// numbers.
int luaX_lex(LexState* ls, SemInfo* seminfo) {
  for (;;) {
    switch (ls->current) {
      case '\n':
        inclinenumber(ls);
        continue;
      case '-':
        next(ls);
        if (ls->current != '-') return '-';
        // else is a comment
        next(ls);
        // A long comment needs both brackets. With just one, as in --[x, the rest of the line is
        // skipped as a short comment.
        if (ls->current == '[' && (next(ls), ls->current == '['))
          read_long_string(ls, nullptr);  // long comment
        else  // short comment
          while (ls->current != '\n' && ls->current != EOZ) next(ls);
        continue;
      case '[':
        next(ls);
        if (ls->current != '[') return '[';
        read_long_string(ls, seminfo);
        return TK_STRING;
      case '=':
        next(ls);
        if (ls->current != '=') return '=';
        next(ls);
        return TK_EQ;
      case '<':
        next(ls);
        if (ls->current == '=') {
          next(ls);
          return TK_LE;
        }
        if (ls->current == '<') {
          next(ls);
          return TK_SHL;
        }
        return '<';
      case '>':
        next(ls);
        if (ls->current == '=') {
          next(ls);
          return TK_GE;
        }
        if (ls->current == '>') {
          next(ls);
          return TK_SHR;
        }
        return '>';
      case '~':
        next(ls);
        if (ls->current != '=') return '~';
        next(ls);
        return TK_NE;
      case '"':
      case '\'':
        read_string(ls, ls->current, seminfo);
        return TK_STRING;
      case '.':
        next(ls);
        if (ls->current == '.') {
          next(ls);
          if (ls->current == '.') {
            next(ls);
            return TK_DOTS;  // ...
          }
          return TK_CONCAT;  // ..
        }
        if (!isdigitc(ls->current)) return '.';
        // A point followed by a digit starts a number such as .5; the 1 tells read_numeral that
        // the point is already consumed.
        read_numeral(ls, 1, seminfo);
        return TK_NUMBER;
      case EOZ:
        return TK_EOS;
      case ' ':
      case '\t':
      case '\r':
      case '\f':
      case '\v':
        next(ls);
        continue;
      default: {
        int c = ls->current;
        if (isdigitc(c)) {
          read_numeral(ls, 0, seminfo);
          return TK_NUMBER;
        }
        if (isletter(c)) {
          // identifier or reserved word
          ls->bufflen = 0;
          do {
            save_and_next(ls);
          } while (isletter(ls->current) || isdigitc(ls->current));
          // Only a lone L directly before the quote starts a wide literal: L "x" is a name and
          // then a string, and in AL"x" the name is AL.
          if (c == 'L' && ls->bufflen == 1 && ls->current == '"') {
            read_wstring(ls, seminfo);
            return TK_WSTRING;
          }
          TString* ts = luaS_newlstr(ls->L, luaZ_buffer(ls->buff), ls->bufflen);
          // Equal strings are shared, so the lookup finds the very string that luaX_init tagged,
          // and one field tells a keyword from a name.
          if (ts->tsv.reserved > 0)  // reserved word?
            return ts->tsv.reserved - 1 + FIRST_RESERVED;
          seminfo->ts = ts;
          return TK_NAME;
        }
        // Larger units of a wide source could be mistaken for the token codes from FIRST_RESERVED
        // on, so they must not be returned as characters.
        if (c > 254) luaX_error(ls, "invalid wide char", luaO_pushfstring(ls->L, "char(%d)", c));
        if (c < 32 || c == 127)
          luaX_error(ls, "invalid control char", luaO_pushfstring(ls->L, "char(%d)", c));
        next(ls);
        return c;  // single-char tokens (+ - / ...)
      }
    }
  }
}
