#pragma once
// Virtual key codes of the keys the program's windows answer, as the key table numbers them
// (KeyTable maps each to its X keysym): one place instead of a copy in every handler.
#include <QtGlobal>

namespace VirtualKeys {
constexpr quint32 dKey = 2;
constexpr quint32 fKey = 3;
constexpr quint32 cKey = 8;
constexpr quint32 eKey = 14;
constexpr quint32 rKey = 15;
constexpr quint32 zKey = 6;
constexpr quint32 digit1Key = 18;
constexpr quint32 digit2Key = 19;
constexpr quint32 digit3Key = 20;
constexpr quint32 digit4Key = 21;
constexpr quint32 equalKey = 24;
constexpr quint32 minusKey = 27;
constexpr quint32 rightBracketKey = 30;
constexpr quint32 leftBracketKey = 33;
constexpr quint32 pKey = 35;
constexpr quint32 returnKey = 36;
constexpr quint32 tabKey = 48;
constexpr quint32 spaceKey = 49;
constexpr quint32 deleteKey = 51;
constexpr quint32 escapeKey = 53;
constexpr quint32 keypadEnterKey = 76;
constexpr quint32 forwardDeleteKey = 117;
constexpr quint32 leftArrowKey = 123;
constexpr quint32 rightArrowKey = 124;
constexpr quint32 downArrowKey = 125;
constexpr quint32 upArrowKey = 126;
} // namespace VirtualKeys
