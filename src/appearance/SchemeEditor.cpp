/*
 * Keeps one working scheme that the item edits change in memory, and swaps it with the stored
 * scheme of the viewing or printing target. While a target is being edited its own stored copy may
 * be out of date, so lastUsed answers from the working scheme and the copy is refreshed on a
 * switch or in saveLastUsed. File access goes through the SchemeFile functions, and after a save
 * or removal the name list is read again rather than patched.
 */
#include "appearance/SchemeEditor.h"

#include "appearance/SchemeFile.h"
#include "appearance/SchemePreviewLayout.h"
#include "platform/NamedRecordFile.h"

#include <QScopeGuard>
#include <algorithm>

SchemeEditor::SchemeEditor(QString schemesFile) : file(std::move(schemesFile)) {}

void SchemeEditor::load() {
    // The guard runs on a normal return and when a read below throws, so the working scheme is
    // reset either way.
    const auto restart = qScopeGuard([this] { restartTarget(); });
    QStringList read = LoadSchemeNames(file);
    // Reading into copies means a throw halfway leaves the names and both schemes as they were. A
    // record that is absent leaves its copy, and so the scheme held before, unchanged.
    TAppearanceScheme view = viewScheme, print = printScheme;
    LoadScheme(LastUsedForViewing, view, file);
    LoadScheme(LastUsedForPrinting, print, file);
    names = read;
    viewScheme = view;
    printScheme = print;
}

void SchemeEditor::restartTarget() {
    working = forViewing ? viewScheme : printScheme;
    chosen = -1;
    chooseItem(0);
}

void SchemeEditor::setViewing(bool viewing) {
    if (viewing == forViewing)
        return;
    (forViewing ? viewScheme : printScheme) = working;
    // The edits have to be stored under the old target before the flag flips, because
    // restartTarget overwrites the working scheme from the new target's copy.
    forViewing = viewing;
    restartTarget();
}

const TAppearanceScheme& SchemeEditor::lastUsed(bool viewing) const {
    if (viewing == forViewing)
        return working;
    return viewing ? viewScheme : printScheme;
}

void SchemeEditor::chooseScheme(int index) {
    if (index < 0 || index >= names.size())
        return;
    chosen = index;
    chooseItem(0);
    LoadScheme(names[index], working, file);
}

void SchemeEditor::reloadNames(const QString& choose) {
    names = LoadSchemeNames(file);
    // A null name asks for no choice; a name not in the list also ends as -1, since indexOf
    // returns that.
    chosen = choose.isNull() ? -1 : int(names.indexOf(choose));
}

QString SchemeEditor::saveAs(const QString& name) {
    if (name == DefaultSchemeName)
        return QStringLiteral("Unable to overwrite the default scheme!");
    if (const QString characters = NamedRecordFile::unstorableCharacters(name);
        !characters.isEmpty())
        return NamedRecordFile::unstorableNameText(characters);
    // The name goes on a copy, so a save that throws leaves the working scheme untouched.
    TAppearanceScheme record = working;
    record.setSchemeName(name);
    SaveScheme(record, file);
    // The list holds the name as the file keeps it (cut to its record's length).
    reloadNames(record.schemeName());
    return {};
}

QString SchemeEditor::removalRefusal() const {
    return chosenName() == DefaultSchemeName
               ? QStringLiteral("Unable to remove the default preset!")
               : QString();
}

void SchemeEditor::removeChosen() {
    const QString name = chosenName();
    if (name.isEmpty() || !removalRefusal().isEmpty())
        return;
    const int place = chosen;
    RemoveScheme(name, file);
    names = LoadSchemeNames(file);
    chosen = -1;
    // With three names and the last one removed, place 2 becomes min(2, 1) = 1. An emptied list
    // gives -1, which chooseScheme ignores, so nothing is chosen and the working scheme stays.
    chooseScheme(std::min(place, int(names.size()) - 1));
}

TItem SchemeEditor::itemShown() const {
    // The fallback item has its flags false, which turns setSize and setColor into no-ops.
    return GetItem(working, itemIndex).value_or(TItem{});
}

void SchemeEditor::chooseItem(int index) {
    itemIndex = index;
    const TItem shown = itemShown();
    if (shown.HasStyle)
        styleTag = shown.Style;
}

void SchemeEditor::clickPreview(int x, int y) {
    // A click at (50, 75) falls in the channel rows and gives 4 + (75 - 15) / 20 = 7, the
    // state-of-charge line.
    chooseItem(previewItemAt(x, y));
}

void SchemeEditor::setItem(int size, quint32 color) {
    SetItem(working, itemIndex, size, styleTag, color);
}

void SchemeEditor::setSize(int size) {
    const TItem shown = itemShown();
    if (shown.HasSize)
        setItem(std::clamp(size, 1, 6), shown.Color);
}

void SchemeEditor::setColor(quint32 color) {
    const TItem shown = itemShown();
    if (shown.HasColor)
        setItem(shown.Size, color);
}

void SchemeEditor::stepStyle() {
    styleTag = (styleTag + 1) % 5;
    const TItem shown = itemShown();
    setItem(shown.Size, shown.Color);
}

void SchemeEditor::saveLastUsed() {
    (forViewing ? viewScheme : printScheme) = working;
    // The members take the fixed names only after both writes succeed.
    TAppearanceScheme view = viewScheme, print = printScheme;
    view.setSchemeName(LastUsedForViewing);
    print.setSchemeName(LastUsedForPrinting);
    SaveScheme(view, file);
    SaveScheme(print, file);
    viewScheme = view;
    printScheme = print;
    working = forViewing ? viewScheme : printScheme;
    reloadNames(QString());
}
