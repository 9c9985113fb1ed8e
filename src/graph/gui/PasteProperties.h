#pragma once
// The Paste dialog: where the clipboard goes into the plot. It remembers whether the last
// choice was before the start or after the end while the program runs.

#include "plot/EditPasses.h"

#include <QDialog>
#include <optional>

class QRadioButton;
class QPushButton;

class TPasteProperties : public QDialog {
    Q_OBJECT
public:
    explicit TPasteProperties(QWidget* parent = nullptr);

    // Prepares the buttons for a plot of that length, with or without a selection.
    void prepare(qint32 plotLength, bool hasSelection);
    // The checked choice; OK remembers before start / after end for the next time.
    PasteMode checkedMode() const;
    // prepare, show modally; nothing when cancelled or closed.
    std::optional<PasteMode> Execute(qint32 plotLength, bool hasSelection);

    QRadioButton* BeforeStart = nullptr;
    QRadioButton* AfterEnd = nullptr;
    QRadioButton* OverSelection = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void OkButtonClick();

private:
    bool lastAfterEnd = false;
};
