/*
 * Translates between engine key codes, their names and SDL key codes, using one table that is
 * built on first use and not changed afterwards. Lookups by code, name or SDL key scan that table
 * from the start, so a new key needs an enum value and one row. The rows are sorted by code, which
 * lets the list of codes be copied out in ascending order. KeyCode::None has no row, so it is
 * handled apart from the table or returned as the fallback.
 */
#include "engine/input/key_code.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <utility>

namespace engine {
namespace {

// One row of the table. The name points at a string literal, so it stays valid for the whole run;
// sdl is 0 for codes that have no SDL key.
struct KeyInfo {
  KeyCode code;
  const char* name;
  SDL_Keycode sdl;
};

// The table is made inside the initialiser of a function-local static, so it is built once, on the
// first call, even when several threads arrive together. Callers share the result by reference.
const std::vector<KeyInfo>& Table() {
  static const std::vector<KeyInfo> table = [] {
    std::vector<KeyInfo> t = {
        {KeyCode::Backspace, "Backspace", SDLK_BACKSPACE}, {KeyCode::Tab, "Tab", SDLK_TAB},
        {KeyCode::Clear, "Clear", SDLK_CLEAR}, {KeyCode::Return, "Return", SDLK_RETURN},
        {KeyCode::Pause, "Pause", SDLK_PAUSE}, {KeyCode::Escape, "Escape", SDLK_ESCAPE},
        {KeyCode::Space, "Space", SDLK_SPACE}, {KeyCode::Exclaim, "Exclaim", SDLK_EXCLAIM},
        {KeyCode::DoubleQuote, "DoubleQuote", SDLK_QUOTEDBL}, {KeyCode::Hash, "Hash", SDLK_HASH},
        {KeyCode::Dollar, "Dollar", SDLK_DOLLAR}, {KeyCode::Percent, "Percent", SDLK_PERCENT},
        {KeyCode::Ampersand, "Ampersand", SDLK_AMPERSAND}, {KeyCode::Quote, "Quote", SDLK_QUOTE},
        {KeyCode::LeftParen, "LeftParen", SDLK_LEFTPAREN}, {KeyCode::RightParen, "RightParen", SDLK_RIGHTPAREN},
        {KeyCode::Asterisk, "Asterisk", SDLK_ASTERISK}, {KeyCode::Plus, "Plus", SDLK_PLUS},
        {KeyCode::Comma, "Comma", SDLK_COMMA}, {KeyCode::Minus, "Minus", SDLK_MINUS},
        {KeyCode::Period, "Period", SDLK_PERIOD}, {KeyCode::Slash, "Slash", SDLK_SLASH},
        {KeyCode::Colon, "Colon", SDLK_COLON}, {KeyCode::Semicolon, "Semicolon", SDLK_SEMICOLON},
        {KeyCode::Less, "Less", SDLK_LESS}, {KeyCode::Equals, "Equals", SDLK_EQUALS},
        {KeyCode::Greater, "Greater", SDLK_GREATER}, {KeyCode::Question, "Question", SDLK_QUESTION},
        {KeyCode::At, "At", SDLK_AT}, {KeyCode::LeftBracket, "LeftBracket", SDLK_LEFTBRACKET},
        {KeyCode::Backslash, "Backslash", SDLK_BACKSLASH}, {KeyCode::RightBracket, "RightBracket", SDLK_RIGHTBRACKET},
        {KeyCode::Caret, "Caret", SDLK_CARET}, {KeyCode::Underscore, "Underscore", SDLK_UNDERSCORE},
        {KeyCode::BackQuote, "BackQuote", SDLK_BACKQUOTE}, {KeyCode::Delete, "Delete", SDLK_DELETE},
        {KeyCode::KeypadPeriod, "KeypadPeriod", SDLK_KP_PERIOD}, {KeyCode::KeypadDivide, "KeypadDivide", SDLK_KP_DIVIDE},
        {KeyCode::KeypadMultiply, "KeypadMultiply", SDLK_KP_MULTIPLY}, {KeyCode::KeypadMinus, "KeypadMinus", SDLK_KP_MINUS},
        {KeyCode::KeypadPlus, "KeypadPlus", SDLK_KP_PLUS}, {KeyCode::KeypadEnter, "KeypadEnter", SDLK_KP_ENTER},
        {KeyCode::KeypadEquals, "KeypadEquals", SDLK_KP_EQUALS}, {KeyCode::UpArrow, "UpArrow", SDLK_UP},
        {KeyCode::DownArrow, "DownArrow", SDLK_DOWN}, {KeyCode::RightArrow, "RightArrow", SDLK_RIGHT},
        {KeyCode::LeftArrow, "LeftArrow", SDLK_LEFT}, {KeyCode::Insert, "Insert", SDLK_INSERT},
        {KeyCode::Home, "Home", SDLK_HOME}, {KeyCode::End, "End", SDLK_END}, {KeyCode::PageUp, "PageUp", SDLK_PAGEUP},
        {KeyCode::PageDown, "PageDown", SDLK_PAGEDOWN}, {KeyCode::Numlock, "Numlock", SDLK_NUMLOCKCLEAR},
        {KeyCode::CapsLock, "CapsLock", SDLK_CAPSLOCK}, {KeyCode::ScrollLock, "ScrollLock", SDLK_SCROLLLOCK},
        {KeyCode::RightShift, "RightShift", SDLK_RSHIFT}, {KeyCode::LeftShift, "LeftShift", SDLK_LSHIFT},
        {KeyCode::RightControl, "RightControl", SDLK_RCTRL}, {KeyCode::LeftControl, "LeftControl", SDLK_LCTRL},
        {KeyCode::RightAlt, "RightAlt", SDLK_RALT}, {KeyCode::LeftAlt, "LeftAlt", SDLK_LALT},
        {KeyCode::RightCommand, "RightCommand", SDLK_RGUI}, {KeyCode::LeftCommand, "LeftCommand", SDLK_LGUI},
        {KeyCode::Print, "Print", SDLK_PRINTSCREEN}, {KeyCode::Menu, "Menu", SDLK_MENU},
    };
    static const char* const digits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                         "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
    static const char* const pads[] = {"Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4",
                                       "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9"};
    // SDL numbers its keypad keys 1 to 9 and then 0, so SDLK_KP_0 + i would name the wrong keys.
    // The codes are therefore listed one by one in digit order.
    static const SDL_Keycode padCodes[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                           SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
    // Relies on the enum giving the digits consecutive values: i = 3 adds Alpha3 (48 + 3 = 51,
    // SDLK_3) and Keypad3 (256 + 3 = 259, SDLK_KP_3).
    for (int i = 0; i < 10; ++i) {
      t.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i), digits[i], SDLK_0 + i});
      t.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + i), pads[i], padCodes[i]});
    }
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // SDL's letter codes are the lower-case ASCII values, so both sides count up from 97: i = 2
    // gives code 99, the name "C" and SDLK_c.
    for (int i = 0; i < 26; ++i) t.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i), letters[i], SDLK_a + i});
    static const char* const fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    static const SDL_Keycode fcodes[] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                         SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};
    for (int i = 0; i < 12; ++i) t.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i), fkeys[i], fcodes[i]});
    static const char* const mice[] = {"Mouse0", "Mouse1", "Mouse2", "Mouse3", "Mouse4", "Mouse5", "Mouse6"};
    // Mouse buttons are not SDL keys, so their rows carry 0, which KeyFromSdl skips.
    for (int i = 0; i < 7; ++i) t.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + i), mice[i], 0});
    // Rows were appended group by group, leaving the digits and letters after Menu until this
    // sort. AllKeyCodes gets its ascending order from here.
    std::sort(t.begin(), t.end(), [](const KeyInfo& a, const KeyInfo& b) { return a.code < b.code; });
    return t;
  }();
  return table;
}

}  // namespace

// The result points at a literal and must not be freed. KeyCode::None has no row, so it reaches
// the last return just as an unknown value does.
const char* KeyName(KeyCode k) {
  for (const auto& i : Table())
    if (i.code == k) return i.name;
  return "None";
}

// Writes out only on success, so a caller's default survives a failed parse. Whole names are
// compared: "Alpha1" gives 49, while "1" or "alpha1" fails.
bool ParseKeyCode(std::string_view name, KeyCode& out) {
  // Handled before the table, which has no such row, so that KeyName(KeyCode::None) parses back.
  // The comma operator assigns first and then yields true.
  if (name == "None") return out = KeyCode::None, true;
  for (const auto& i : Table())
    if (name == i.name) return out = i.code, true;
  return false;
}

const std::vector<KeyCode>& AllKeyCodes() {
  static const std::vector<KeyCode> all = [] {
    std::vector<KeyCode> v;
    for (const auto& i : Table()) v.push_back(i.code);
    return v;
  }();
  return all;
}

// Without the test for 0, looking up SDLK_UNKNOWN (0) would match the first row that has no SDL
// key and return Mouse0.
KeyCode KeyFromSdl(int sdl) {
  for (const auto& i : Table())
    if (i.sdl == sdl && i.sdl != 0) return i.code;
  return KeyCode::None;
}

// A result of 0 covers both a code with no row and a mouse button.
int KeyToSdl(KeyCode k) {
  for (const auto& i : Table())
    if (i.code == k) return i.sdl;
  return 0;
}

}  // namespace engine
