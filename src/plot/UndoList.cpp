#include "plot/UndoList.h"

#include "plot/PlotFileCopy.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

namespace {
// A plain rename: QFile::rename would copy across file systems and refuses an existing target.
bool renameFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
} // namespace

QString UndoEntry::toLine() const {
    return QStringLiteral("<%1> <%2> %3 %4 %5 %6 %7")
        .arg(Path, Name)
        .arg(State.Modified ? 1 : 0)
        .arg(State.Origin)
        .arg(State.Scale)
        .arg(State.SelectionStart)
        .arg(State.SelectionEnd);
}

std::optional<UndoEntry> UndoEntry::fromLine(const QString& line) {
    // Two bracketed fields, then five numbers.
    UndoEntry e;
    qsizetype at = 0;
    for (QString* field : {&e.Path, &e.Name}) {
        const qsizetype open = line.indexOf('<', at);
        const qsizetype close = open < 0 ? -1 : line.indexOf('>', open + 1);
        if (close < 0)
            return std::nullopt;
        *field = line.mid(open + 1, close - open - 1);
        at = close + 1;
    }
    const QStringList numbers = line.mid(at).split(' ', Qt::SkipEmptyParts);
    if (numbers.size() != 5)
        return std::nullopt;
    bool ok[5];
    const int modified = numbers[0].toInt(&ok[0]);
    e.State.Origin = numbers[1].toLongLong(&ok[1]);
    e.State.Scale = numbers[2].toInt(&ok[2]);
    e.State.SelectionStart = numbers[3].toInt(&ok[3]);
    e.State.SelectionEnd = numbers[4].toInt(&ok[4]);
    for (bool b : ok)
        if (!b)
            return std::nullopt;
    e.State.Modified = modified != 0;
    return e;
}

PlotUndoList::PlotUndoList(QString tempFolder, QString workingFile)
    : folder(std::move(tempFolder)), workingFile(std::move(workingFile)) {}

PlotUndoList::~PlotUndoList() {
    clear();
}

QString PlotUndoList::newSnapshotName() const {
    const QDir dir(folder);
    for (;;) {
        const int number = 10000 + int(QRandomGenerator::global()->bounded(89999));
        const QString path = dir.filePath(QString::number(number) + ".undo");
        if (!QFile::exists(path))
            return path;
    }
}

QString PlotUndoList::pushSnapshot(const QString& command, const UndoViewState& state,
                                   bool* copied) {
    UndoEntry e{newSnapshotName(), command, state};
    const bool ok = copyPlotFile(workingFile, e.Path);
    if (copied)
        *copied = ok;
    push(e);
    return e.Path;
}

EditResult PlotUndoList::edit(const QString& command, const UndoViewState& state,
                              const EditPass& pass, bool inOrder) {
    UndoEntry e{newSnapshotName(), command, state};
    // The working file itself becomes the snapshot: both live in the temporary folder, so the
    // rename moves no byte, and the pass writes the new working file from it. Only where the
    // two are on different file systems is it copied (cloned where the file system can).
    const bool moved = renameFile(workingFile, e.Path);
    QString error;
    if (!moved && !copyPlotFile(workingFile, e.Path, &error)) {
        QFile::remove(e.Path);
        EditResult failed;
        failed.Error =
            error.isEmpty() ? e.Path + ": the undo copy of the graph cannot be written." : error;
        return failed;
    }
    const EditResult result = pass(e.Path);
    if (!result.Done) {
        // The working file goes back as it was (over anything the pass left in its place). Should
        // neither rename nor copy put it back, the snapshot stays: it is the plot's only copy.
        if (moved && !renameFile(e.Path, workingFile) && !copyPlotFile(e.Path, workingFile))
            return result;
        QFile::remove(e.Path);
        return result;
    }
    if (moved) // the new working file stays as private as the one it replaces
        QFile::setPermissions(workingFile, QFile::permissions(e.Path));
    e.UnchangedBefore = inOrder ? result.UnchangedBefore : 0;
    push(e);
    return result;
}

void PlotUndoList::push(const UndoEntry& entry) {
    if (!list.empty() && list.back().Name == QLatin1String("Last")) {
        removeFrom(qsizetype(list.size()) - 1);
        --position;
    }
    removeFrom(std::max<qsizetype>(position + 1, 0));
    list.push_back(entry);
    position = qsizetype(list.size());
}

std::optional<UndoViewState> PlotUndoList::undo(const UndoViewState& current, bool* copied,
                                                qint64* unchangedBefore) {
    if (position <= 0)
        return std::nullopt;
    QString keptLast; // the working file, moved to the "Last" entry
    if (position == qsizetype(list.size())) {
        UndoEntry last{newSnapshotName(), QStringLiteral("Last"), current};
        if (renameFile(workingFile, last.Path))
            keptLast = last.Path;
        else
            copyPlotFile(workingFile, last.Path);
        push(last);
        --position;
    }
    --position;
    const UndoEntry& entry = list[size_t(position)];
    // The working file holds the newest state again when the older one cannot be put there.
    if (!restore(entry, entry.UnchangedBefore, copied, unchangedBefore) && !keptLast.isEmpty() &&
        !QFile::exists(workingFile))
        copyPlotFile(keptLast, workingFile);
    return entry.State;
}

std::optional<UndoViewState> PlotUndoList::redo(bool* copied, qint64* unchangedBefore) {
    if (!canRedo())
        return std::nullopt;
    // The step from the state at the position to the next one is the edit of the entry at
    // the position.
    const qint64 unchanged = list[size_t(position)].UnchangedBefore;
    ++position;
    const UndoEntry& entry = list[size_t(position)];
    restore(entry, unchanged, copied, unchangedBefore);
    return entry.State;
}

bool PlotUndoList::restore(const UndoEntry& entry, qint64 unchanged, bool* copied,
                           qint64* unchangedBefore) {
    const bool ok = copyPlotFile(entry.Path, workingFile);
    if (copied)
        *copied = ok;
    if (unchangedBefore)
        *unchangedBefore = ok ? unchanged : 0;
    return ok;
}

QStringList PlotUndoList::lines() const {
    QStringList out;
    for (const UndoEntry& e : list)
        out << e.toLine();
    return out;
}

void PlotUndoList::removeFrom(qsizetype index) {
    while (qsizetype(list.size()) > index) {
        QFile::remove(list.back().Path);
        list.pop_back();
    }
}

void PlotUndoList::clear() {
    removeFrom(0);
    position = 0;
}
