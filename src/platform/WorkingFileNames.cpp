/*
 * Tests a bare file name, without its folder, against one pattern that is built at the first call
 * and reused.
 */
#include "platform/WorkingFileNames.h"

#include <QRegularExpression>

bool isWorkingFileName(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral(
        "^(Temp[0-9]{3}\\.tmp|[1-9][0-9]{4}\\.undo|Clipboard\\.tmp)$|"
        "^\\.(Temp[0-9]{3}\\.tmp|[1-9][0-9]{4}\\.undo|Clipboard\\.tmp)\\.~[0-9a-f]+$"));
    return pattern.match(fileName).hasMatch();
}
