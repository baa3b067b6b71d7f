#pragma once

#include <QString>

// Opens a document with the program the desktop has for its type, as the help menu does for the
// language-support pages. The name is a bare file name and the folder the one that holds it; the
// file is found in that folder whatever the process's current folder is. Never shows anything:
// every failure is reported only by the result.
//
// Returns, as the shell's own call does, a value above 32 (DocumentOpened) when the document was
// handed over, DocumentNotFound when there is no such file in the folder, or DocumentNotOpened
// when the desktop could not open it.
int openDocument(const QString &documentName, const QString &documentFolder);

inline constexpr int DocumentOpened = 42;
inline constexpr int DocumentNotFound = 2;
inline constexpr int DocumentNotOpened = 31;
