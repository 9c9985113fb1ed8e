/*
 * Builds the batch dialog and joins the settings pages, the preset file and the sequences run
 * against the monitor. The record held by the pages is the shared state: presets and Read load
 * into it, while Save As, Program and Verify take it out once pending entries are applied.
 * Program, Read and Verify go through runSequence, which supplies the log and blocks the buttons.
 * Failures of the preset file arrive as DataFileError and are shown in a message box.
 */
#include "config/gui/BatchProgrammer.h"

#include "config/PresetFile.h"
#include "config/PresetRules.h"
#include "config/SuperLockPassword.h"
#include "config/gui/SavePreset.h"
#include "config/gui/SettingsPages.h"
#include "config/gui/SuperLockDialogs.h"
#include "platform/MessageBox.h"
#include "platform/gui/HelpWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int BatchProgrammerHelpContext = 31000;
}

// The log box: each step a line, its dots and result appended as they come.
class TBatchProgrammer::DialogLog : public BatchLog {
public:
    explicit DialogLog(QPlainTextEdit* box) : log(box) {}
    void addLine(const QString& line) override { log->appendPlainText(line); }
    // Inserts through a separate cursor, so the visible cursor and a selection made by the user
    // are not replaced. The view does not follow such an insert, hence the explicit scroll to the
    // end.
    void appendToLastLine(const QString& text) override {
        QTextCursor end = log->textCursor();
        end.movePosition(QTextCursor::End);
        end.insertText(text);
        log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
    }

private:
    // Not owned: the box belongs to the dialog and outlives the log, which exists for one sequence
    // only.
    QPlainTextEdit* log;
};

TBatchProgrammer::TBatchProgrammer(TZEP60& monitor, const QString& presetsFile, QWidget* parent)
    : QDialog(parent), zep(monitor), presetsPath(presetsFile) {
    setWindowTitle(QStringLiteral("Batch Programmer"));
    setHelpContext(this, BatchProgrammerHelpContext);
    Pages = new SettingsPages(this);
    SavePreset = new TSavePreset(this);
    EnableSuperLock = new TEnableSuperLock(this);

    auto* presetGroup = new QGroupBox(QStringLiteral("Preset"), this);
    PresetList = new QComboBox(presetGroup);
    PresetList->setEditable(false);
    PresetList->setMinimumContentsLength(16);
    SaveAsButton = new QPushButton(QStringLiteral("Save &As"), presetGroup);
    RemoveButton = new QPushButton(QStringLiteral("Re&move"), presetGroup);
    auto* presetLayout = new QGridLayout(presetGroup);
    presetLayout->addWidget(PresetList, 0, 0, 1, 2);
    presetLayout->addWidget(SaveAsButton, 1, 0);
    presetLayout->addWidget(RemoveButton, 1, 1);

    auto* programGroup = new QGroupBox(QStringLiteral("Program"), this);
    EnableSuperLockCheck = new QCheckBox(QStringLiteral("Enable Super Lock"), programGroup);
    PasswordLabel = new QLabel(QStringLiteral("Password :"), programGroup);
    PasswordEdit = new QLineEdit(programGroup);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    // Matches the check box, which starts unchecked; its toggled signal below keeps both in step
    // from then on.
    PasswordLabel->setEnabled(false);
    PasswordEdit->setEnabled(false);
    ProgramButton = new QPushButton(QStringLiteral("&Program"), programGroup);
    ReadButton = new QPushButton(QStringLiteral("&Read"), programGroup);
    VerifyButton = new QPushButton(QStringLiteral("&Verify"), programGroup);
    auto* programLayout = new QGridLayout(programGroup);
    programLayout->addWidget(EnableSuperLockCheck, 0, 0, 1, 3);
    programLayout->addWidget(PasswordLabel, 1, 0);
    programLayout->addWidget(PasswordEdit, 1, 1, 1, 2);
    programLayout->addWidget(ProgramButton, 2, 0);
    programLayout->addWidget(ReadButton, 2, 1);
    programLayout->addWidget(VerifyButton, 2, 2);

    auto* logGroup = new QGroupBox(QStringLiteral("Log"), this);
    Log = new QPlainTextEdit(logGroup);
    // Read-only stops typing but not the inserts made by DialogLog.
    Log->setReadOnly(true);
    Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Log->setMinimumHeight(120);
    auto* logLayout = new QVBoxLayout(logGroup);
    logLayout->addWidget(Log);

    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(CloseButton);
    bottom->addWidget(HelpButton);

    auto* right = new QVBoxLayout;
    right->addWidget(presetGroup);
    right->addWidget(programGroup);
    right->addWidget(logGroup, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(Pages);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // activated comes only from a choice by the user. Code that changes the index itself must
    // therefore call LoadSelectedPreset or load the pages on its own.
    connect(PresetList, &QComboBox::activated, this, [this] { LoadSelectedPreset(); });
    connect(SaveAsButton, &QPushButton::clicked, this, &TBatchProgrammer::SaveAsClick);
    connect(RemoveButton, &QPushButton::clicked, this, &TBatchProgrammer::RemoveClick);
    connect(EnableSuperLockCheck, &QCheckBox::toggled, this, [this](bool on) {
        PasswordLabel->setEnabled(on);
        PasswordEdit->setEnabled(on);
    });
    connect(ProgramButton, &QPushButton::clicked, this, &TBatchProgrammer::ProgramClick);
    connect(ReadButton, &QPushButton::clicked, this, &TBatchProgrammer::ReadClick);
    connect(VerifyButton, &QPushButton::clicked, this, &TBatchProgrammer::VerifyClick);
    // reject() ends in done(), where the selected preset is remembered.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        if (showHelp)
            showHelp(BatchProgrammerHelpContext);
    });

    // The default way to ask for a name; a caller can replace the function to run SaveAsClick
    // without the dialog. An empty optional means cancelled, which differs from an accepted empty
    // name.
    askPresetName = [this](const QString& current) -> std::optional<QString> {
        SavePreset->setPresetName(current);
        if (SavePreset->exec() != QDialog::Accepted)
            return std::nullopt;
        return SavePreset->presetName();
    };
    // The expected password stays in the confirmation dialog only while that is open: it is
    // cleared on both outcomes before the result is returned. LockCode is read only after an
    // accepted dialog.
    confirmPassword = [this](const QString& expected) -> std::optional<uint16_t> {
        EnableSuperLock->ExpectedPassword = expected;
        const bool confirmed = EnableSuperLock->exec() == QDialog::Accepted;
        EnableSuperLock->ExpectedPassword.clear();
        return confirmed ? std::optional(EnableSuperLock->LockCode) : std::nullopt;
    };
}

// Rereads the preset names and loads the selected preset before the dialog appears, so the pages
// start from a preset and not from the last session's edits.
void TBatchProgrammer::showEvent(QShowEvent* event) {
    LoadPresetList();
    QDialog::showEvent(event);
}

// Both accept() and reject() pass through here, which makes it the one place to keep the position
// for the next LoadPresetList.
void TBatchProgrammer::done(int result) {
    RememberedPreset = PresetList->currentIndex();
    QDialog::done(result);
}

void TBatchProgrammer::LoadPresetList() {
    PresetList->clear();
    try {
        PresetList->addItems(loadPresetNames(presetsPath));
    } catch (const DataFileError& e) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.message());
    }
    // The file may hold fewer presets than when the position was stored. With 5 names, a
    // remembered 4 is still valid, while 5 or the initial -1 falls back to the default preset.
    if (RememberedPreset >= 0 && RememberedPreset < PresetList->count())
        PresetList->setCurrentIndex(RememberedPreset);
    else
        selectPreset(DefaultPresetName);
    LoadSelectedPreset();
}

// findText gives -1 for an unknown name, and setCurrentIndex(-1) clears the selection.
void TBatchProgrammer::selectPreset(const QString& name) {
    PresetList->setCurrentIndex(
        PresetList->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TBatchProgrammer::LoadSelectedPreset() {
    // Starts from the pages' own record, so with nothing selected the load below gives them back
    // the values they already had.
    TFunctionDump settings = Pages->record();
    if (PresetList->currentIndex() >= 0) {
        try {
            loadPreset(PresetList->currentText(), settings, presetsPath);
        } catch (const DataFileError& e) {
            showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.message());
        }
    }
    Pages->load(settings);
}

// Asks for the name, checks it, and only then applies pending entries and saves. Cancelling, a
// refused name or a failed save returns early with the preset list as it was.
void TBatchProgrammer::SaveAsClick() {
    const std::optional<QString> typed =
        askPresetName ? askPresetName(PresetList->currentText()) : std::nullopt;
    if (!typed)
        return;
    // The same limit as the edit box of TSavePreset, repeated because a replaced askPresetName
    // need not keep to it.
    const QString name = typed->left(255);
    if (const auto refusal = presetSaveRefusal(name)) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, *refusal);
        return;
    }
    Pages->applyPendingEntries();
    // A copy, so the values saved are the same ones loaded back into the pages at the end.
    const TFunctionDump settings = Pages->record();
    QString saved;
    try {
        saved = savePresetAs(name, settings, presetsPath);
    } catch (const DataFileError& e) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.message());
        return;
    }
    PresetList->clear();
    try {
        PresetList->addItems(loadPresetNames(presetsPath));
    } catch (const DataFileError& e) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.message());
    }
    // Selects the name savePresetAs returned, not the one typed. Changing the index does not load
    // anything, so the pages are filled from the copy and the file is not read again.
    selectPreset(saved);
    Pages->load(settings);
}

// Does nothing without a selection. The refusal is tested before the question, so the user is not
// asked to confirm a removal that cannot happen.
void TBatchProgrammer::RemoveClick() {
    const int index = PresetList->currentIndex();
    if (index < 0)
        return;
    const QString name = PresetList->currentText();
    if (const auto refusal = presetRemoveRefusal(name)) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, *refusal);
        return;
    }
    if (showMessageBox(MsgIcon::Question, MsgButtons::YesNo, presetRemoveQuestion(name)) !=
        MsgResult::Yes)
        return;
    try {
        removePreset(name, presetsPath);
    } catch (const DataFileError& e) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.message());
        return;
    }
    // Positions shift after a removal, so the stored one could point at a different preset.
    RememberedPreset = -1;
    PresetList->clear();
    try {
        PresetList->addItems(loadPresetNames(presetsPath));
    } catch (const DataFileError& e) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.message());
    }
    // Gets the old position and the new count: removing index 2 of 5 passes 2 and 4. If the names
    // could not be reread, the count is 0.
    PresetList->setCurrentIndex(presetIndexAfterRemoval(index, PresetList->count()));
    LoadSelectedPreset();
}

// Pending entries are applied before the sequence starts, so a record() call inside it returns the
// final values. The sequence runs to its end within this call, which is why the log and the
// BatchSequences object can live on the stack and be captured by reference.
void TBatchProgrammer::runSequence(const std::function<void(BatchSequences&)>& sequence) {
    Pages->applyPendingEntries();
    // Close is included although it starts nothing, so that the dialog cannot be closed with it in
    // the middle of a sequence.
    const QList<QPushButton*> starters = {ProgramButton, ReadButton, VerifyButton, CloseButton};
    for (QPushButton* b : starters)
        b->setEnabled(false);
    DialogLog log(Log);
    BatchSequences sequences(zep, log);
    sequence(sequences);
    for (QPushButton* b : starters)
        b->setEnabled(true);
}

void TBatchProgrammer::ProgramClick() {
    // Stays empty unless the check box is on, which tells Program that no lock was asked for; an
    // empty password with the box checked is still passed on as a password.
    std::optional<QString> password;
    if (EnableSuperLockCheck->isChecked()) {
        // The upper-case form is written back to the box, so the box and the value handed to
        // Program agree.
        PasswordEdit->setText(normalizedPassword(PasswordEdit->text()));
        password = PasswordEdit->text();
    }
    runSequence([&](BatchSequences& s) {
        if (s.Program(Pages->record(), password, confirmPassword) ==
            BatchSequences::Outcome::Refused) {
            // Only a refusal empties the box and puts the focus there for a new password; after
            // other outcomes the text stays.
            PasswordEdit->clear();
            PasswordEdit->setFocus();
        }
    });
}

// Reads into a copy and loads it only on success, so a failed read leaves the pages with their
// values.
void TBatchProgrammer::ReadClick() {
    runSequence([&](BatchSequences& s) {
        TFunctionDump settings = Pages->record();
        if (s.Read(settings))
            Pages->load(settings);
    });
}

void TBatchProgrammer::VerifyClick() {
    runSequence([&](BatchSequences& s) { s.Verify(Pages->record()); });
}
