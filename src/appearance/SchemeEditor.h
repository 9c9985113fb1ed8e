#pragma once
// The scheme editing of the Environment Setup dialog without widgets: the two last-used schemes
// (viewing and printing), the working scheme of the target being edited, the named schemes of
// the schemes file with the one chosen, and the item being edited. The dialog's Appearance page
// mirrors it in its controls. Schemes file failures throw DataFileError; the editor then keeps
// a consistent state (a failed save chooses nothing new, a failed load keeps the schemes it had).

#include "appearance/AppearanceItems.h"
#include "appearance/AppearanceScheme.h"

#include <QString>
#include <QStringList>

class SchemeEditor {
public:
    explicit SchemeEditor(QString schemesFile);

    const QString& schemesFile() const { return file; }

    // Rereads the scheme names and both last-used schemes. Even when that fails, the working
    // scheme becomes the last-used one of the target being edited, no named scheme is chosen
    // ("Last used") and item 0 is the item being edited.
    void load();

    // ---- the target ----
    bool viewing() const { return forViewing; }
    // The "Viewing" / "Printing" switch: the target being left keeps the working scheme with its
    // edits, the other target's scheme becomes the working one; "Last used", item 0.
    void setViewing(bool viewing);
    const TAppearanceScheme& scheme() const { return working; }
    // A target's last-used scheme with the edits made so far (the working scheme for the target
    // being edited).
    const TAppearanceScheme& lastUsed(bool viewing) const;

    // ---- the named schemes ----
    const QStringList& schemeNames() const { return names; }
    int chosenScheme() const { return chosen; } // -1: none ("Last used")
    QString chosenName() const { return names.value(chosen); }
    // Loads the named scheme into the working scheme (which stays as it is when the file has no
    // such record) and makes item 0 the item being edited.
    void chooseScheme(int index);
    // Saves the working scheme under a name and chooses it. "Default" and names the file cannot
    // store are refused: the message to show is returned and nothing is written. Empty when
    // saved.
    QString saveAs(const QString& name);
    // Why the chosen scheme cannot be removed ("Default"), empty when it can.
    QString removalRefusal() const;
    // Removes the chosen scheme; the entry now at its place, or the new last entry when the list
    // became shorter, is chosen and loaded. Nothing happens when no scheme is chosen.
    void removeChosen();

    // ---- the items ----
    int item() const { return itemIndex; }
    TItem itemShown() const; // an empty item (nothing to edit) when none is chosen
    void chooseItem(int index);
    // A click into the preview at (x, y) chooses the item drawn there.
    void clickPreview(int x, int y);
    // The edits of the chosen item: its size (line items only), its colour, and the style, which
    // steps through five pen styles and is stored nowhere (no item has a style).
    void setSize(int size);
    void setColor(quint32 color);
    void stepStyle();
    int style() const { return styleTag; }

    // ---- Ok ----
    // Both last-used schemes, with the working scheme's edits, written under their names.
    void saveLastUsed();

private:
    void restartTarget();
    void reloadNames(const QString& choose);
    void setItem(int size, quint32 color);

    QString file;
    QStringList names;
    int chosen = -1;
    bool forViewing = true;
    TAppearanceScheme working;
    TAppearanceScheme viewScheme;
    TAppearanceScheme printScheme;
    int itemIndex = 0;
    int styleTag = 0;
};
