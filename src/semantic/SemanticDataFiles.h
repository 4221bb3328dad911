#pragma once

#include <QString>
#include <QStringList>

// Where the word lists of the content analysis are read from. Each list is a plain file that
// a user may edit; the first of these folders that holds it wins:
//   PROGRAM_FOLDER/data                            the build tree and portable copies
//   PROGRAM_FOLDER/../share/pellova-kwendari       an installed program (/usr/bin -> /usr/share)
// and without either, the copy compiled into the program, so nothing breaks.
QStringList DataFolders(const QString& programFolder);

// The file `name` (relative, "semantic/ru_words.txt") from the first data folder that has it,
// else the built-in resource ":/" + name.
QString SemanticDataFile(const QString& programFolder, const QString& name);

// The words of the plain word list `name` ("commercial_words.txt") of the program's data
// folders (SemanticDataFile), lower case: blanks and line breaks separate them, "#" starts a
// comment. Empty when the file cannot be read.
QStringList SemanticWordList(const QString& name);
