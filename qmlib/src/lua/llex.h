// Lexical analyzer.
#ifndef llex_h
#define llex_h

#include "lobject.h"
#include "lzio.h"

#define FIRST_RESERVED 257

// Maximum length of a reserved word.
#define TOKEN_LEN (sizeof("function") / sizeof(char))

// Order matters: reserved words first (alphabetical), then the other tokens.
enum RESERVED {
  TK_AND = FIRST_RESERVED,
  TK_BREAK,
  TK_CONTINUE,
  TK_DO,
  TK_ELSE,
  TK_ELSEIF,
  TK_END,
  TK_FALSE,
  TK_FOR,
  TK_FUNCTION,
  TK_IF,
  TK_IN,
  TK_LOCAL,
  TK_NIL,
  TK_NOT,
  TK_OR,
  TK_REPEAT,
  TK_RETURN,
  TK_THEN,
  TK_TRUE,
  TK_UNTIL,
  TK_WHILE,
  // other terminal symbols
  TK_NAME,
  TK_CONCAT,
  TK_DOTS,
  TK_EQ,
  TK_GE,
  TK_LE,
  TK_NE,
  TK_NUMBER,
  TK_STRING,
  TK_WSTRING,
  TK_SHL,
  TK_SHR,
  TK_EOS
};

#define NUM_RESERVED (static_cast<int>(TK_WHILE - FIRST_RESERVED + 1))

union SemInfo {
  lua_Number r;
  TString* ts;
};

struct Token {
  int token;
  SemInfo seminfo;
};

struct FuncState;

struct LexState {
  int current;  // current character (a byte, or a 16-bit unit in wide mode)
  int linenumber;  // input line counter
  int lastline;  // line of the last token consumed
  Token t;  // current token
  Token lookahead;  // look ahead token
  FuncState* fs;  // current function (parser)
  lua_State* L;
  ZIO* z;  // input stream
  Mbuffer* buff;  // buffer for tokens
  size_t bufflen;  // bytes used in buff
  TString* source;  // current source name
  int nestlevel;  // level of nested non-terminals
  int wide;  // 1 when the source is UTF-16 (little endian)
  int pending;  // a byte read ahead at the start of the input, or EOZ
};

void luaX_init(lua_State* L);
void luaX_setinput(lua_State* L, LexState* ls, ZIO* z, TString* source);
int luaX_lex(LexState* ls, SemInfo* seminfo);
void luaX_checklimit(LexState* ls, int val, int limit, const char* msg);
[[noreturn]] void luaX_syntaxerror(LexState* ls, const char* s);
[[noreturn]] void luaX_errorline(LexState* ls, const char* s, const char* token, int line);
const char* luaX_token2str(LexState* ls, int token);

// Token names, indexed by token - FIRST_RESERVED.
extern const char* const luaX_tokens[];

#endif
