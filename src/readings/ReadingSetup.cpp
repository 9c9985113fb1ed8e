/*
 * Runs the dialog that edits the maximum and colours of one open reading. The caller sets
 * EditedReading and then shows the dialog; the show event runs FormShow, which looks up the window
 * and loads the controls from it. Typed text stays as it is until the focus leaves the box or OK
 * is pressed, when Edit1Exit turns it into an allowed value. Button1Click alone writes to the
 * reading and the settings list, so Cancel leaves both as they were. One dialog serves different
 * readings in turn, so FormShow sets the state of the controls anew each time.
 */
#include "readings/ReadingSetup.h"

#include "link/ChannelText.h"
#include "platform/FixedPointText.h"
#include "platform/SettingsList.h"
#include "platform/gui/HelpWindow.h"
#include "readings/ReadingHost.h"
#include "readings/ReadingWindows.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// How the maximum of each edited reading is typed, limited and rounded. It is a value of the
// reading's channel, with the channel's decimals.
struct MaximumRule {
    int channel;
    // Both limits must be multiples of unit: the value is limited first and rounded afterwards,
    // and only then can rounding not carry it past a limit.
    qint64 low, high;
    qint64 unit; // the value becomes a multiple of it
    int decimals() const { return channelFacts(channel).decimals; }
};

// Null means that the maximum cannot be edited, as for temperature (4), and the callers use it as
// that test. In the channels' units the rules allow 1 to 35 V, 1 to 500 A and 10 to 2000 amphours,
// each in whole steps of 1.
const MaximumRule* maximumRule(int editedReading) {
    static const MaximumRule rules[3] = {
        {ChVoltage, 100, 3500, 100}, {ChCurrent, 100, 50000, 100}, {ChAmphours, 100, 20000, 10}};
    return editedReading >= 0 && editedReading <= 2 ? &rules[editedReading] : nullptr;
}

// The entries stand in the order of LcdColor, so an entry's index is the stored colour number.
// FormShow and Button1Click both rely on this.
QComboBox* colorList(QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->addItems({QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Yellow")});
    return list;
}

QLabel* rightLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TReadingSetup::TReadingSetup(ReadingHost& host, ReadingWindows& readings, QWidget* parent)
    : QDialog(parent), host(host), readings(readings) {
    setWindowTitle(QStringLiteral("Reading Setup"));
    setFixedSize(233, 220);
    setModal(true);
    setHelpContext(this, HelpContext);

    GroupBox1 = new QGroupBox(QStringLiteral("Limits"), this);
    GroupBox1->setGeometry(8, 6, 217, 58);
    Label1 = rightLabel(QStringLiteral("Maximum Value :"), GroupBox1);
    Label1->setGeometry(6, 24, 118, 22);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setGeometry(128, 24, 81, 22);
    // The filter shows the dialog why the box loses the focus, which eventFilter needs to decide
    // whether typing has ended.
    Edit1->installEventFilter(this);

    GroupBox2 = new QGroupBox(QStringLiteral("Colors"), this);
    GroupBox2->setGeometry(8, 70, 217, 108);
    Label2 = rightLabel(QStringLiteral("Value Color :"), GroupBox2);
    Label2->setGeometry(6, 22, 118, 22);
    ComboBox1 = colorList(GroupBox2);
    ComboBox1->setGeometry(128, 22, 81, 22);
    Label3 = rightLabel(QStringLiteral("Bar Color :"), GroupBox2);
    Label3->setGeometry(6, 50, 118, 22);
    ComboBox2 = colorList(GroupBox2);
    ComboBox2->setGeometry(128, 50, 81, 22);
    Label4 = rightLabel(QStringLiteral("Indicator Color :"), GroupBox2);
    Label4->setGeometry(6, 78, 118, 22);
    ComboBox3 = colorList(GroupBox2);
    ComboBox3->setGeometry(128, 78, 81, 22);

    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    Button1->setGeometry(36, 186, 75, 26);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button2->setGeometry(122, 186, 75, 26);
    connect(Button1, &QPushButton::clicked, this, &TReadingSetup::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// The window is looked up on every call and no pointer is kept, so a closed reading is not held on
// to. Callers must handle null, which is also the answer for a number that has no reading here,
// such as 3.
TReading* TReadingSetup::editedWindow() const {
    switch (EditedReading) {
    case 0:
        return readings.find(ReadingKind::Voltage);
    case 1:
        return readings.find(ReadingKind::Current);
    case 2:
        return readings.find(ReadingKind::Amphour);
    case 4:
        return readings.find(ReadingKind::Temperature);
    default:
        return nullptr;
    }
}

bool TReadingSetup::FormShow() {
    TReading* reading = editedWindow();
    if (!reading)
        return false;
    const MaximumRule* rule = maximumRule(EditedReading);
    static const char* const captions[] = {"Maximum Voltage :", "Maximum Current :",
                                           "Maximum Amphours :", nullptr, "Maximum Temperature :"};
    // The null caption at 3 is not reached, because editedWindow has already returned null for
    // that number. It only keeps temperature at index 4.
    Label1->setText(QString::fromLatin1(captions[EditedReading]));
    ComboBox1->setCurrentIndex(shownLcdColor(reading->ValueColor));
    Label2->setEnabled(true);
    ComboBox1->setEnabled(true);
    if (rule) {
        Label1->setEnabled(true);
        Edit1->setEnabled(true);
        Edit1->setText(monitorValueText(rule->channel, reading->MaximumValue));
        Label3->setEnabled(true);
        ComboBox2->setEnabled(true);
        ComboBox2->setCurrentIndex(shownLcdColor(reading->BarColor));
    } else {
        // Temperature: the maximum is fixed at 50 degrees and only shown, with the system's
        // decimal separator in precise mode.
        Label1->setEnabled(false);
        Edit1->setEnabled(false);
        Edit1->setText(reading->PreciseMode == 1
                           ? monitorValueText(ChTemperature, 5000, host.decimalSeparator())
                           : channelText(ChTemperature, 50, 0));
        Label3->setEnabled(false);
        ComboBox2->setEnabled(false);
        // Index -1 leaves the list blank. Button1Click does not read this list for temperature,
        // nor the indicator list for readings other than voltage, so the -1 is not stored.
        ComboBox2->setCurrentIndex(-1);
    }
    const bool indicator = EditedReading == 0;
    Label4->setEnabled(indicator);
    ComboBox3->setEnabled(indicator);
    ComboBox3->setCurrentIndex(indicator ? shownLcdColor(reading->IndicatorColor) : -1);
    if (Edit1->isEnabled())
        Edit1->setFocus();
    else
        ComboBox1->setFocus();
    return true;
}

void TReadingSetup::Edit1Exit() {
    const MaximumRule* rule = maximumRule(EditedReading);
    if (!rule)
        return;
    qint64 value = 0;
    try {
        value = ParseFixed(Edit1->text(), rule->decimals());
    } catch (const EConvertError&) {
        value = 0; // a lone separator holds no digits: the lower limit, like any such text
    }
    // For voltage, 12.6 is parsed as 1260, lies within 100 to 3500 and rounds to 13 units, giving
    // 1300. A typed 99 is 9900 and is limited to 3500.
    value = Clamp64(value, rule->low, rule->high);
    value = RoundHalfAway((long double)value / rule->unit) * rule->unit;
    Edit1->setText(monitorValueText(rule->channel, value));
}

void TReadingSetup::Button1Click() {
    // The stored maximum is always the limited and rounded one, also when OK follows the
    // typing directly.
    Button1->setFocus();
    // Moving the focus runs this through the event filter only if the box had the focus. The
    // direct call covers the other cases, and a second pass leaves an already limited and rounded
    // value unchanged.
    Edit1Exit();
    TReading* reading = editedWindow();
    // With the window gone there is nothing to apply, so the dialog closes as cancelled and the
    // settings entry stays untouched.
    if (!reading) {
        reject();
        return;
    }
    const MaximumRule* rule = maximumRule(EditedReading);
    auto index = [](QComboBox* list) { return QString::number(list->currentIndex()); };
    if (rule) {
        // Reads back the text Edit1Exit has just written, so it is a number within the limits. The
        // highest limit, 50000, fits the 16-bit field.
        reading->MaximumValue = quint16(ParseFixed(Edit1->text(), rule->decimals()));
        reading->ValueColor = quint16(ComboBox1->currentIndex());
        reading->BarColor = quint16(ComboBox2->currentIndex());
    }
    QString value;
    // The order of the numbers must match TReading::readSettings: maximum, value colour, bar
    // colour, indicator colour. Voltage with 3500, green, red and yellow is stored as "3500 1 0
    // 2". Temperature stores its value colour alone.
    switch (EditedReading) {
    case 0:
        reading->IndicatorColor = quint16(ComboBox3->currentIndex());
        value = QStringLiteral("%1 %2 %3 %4")
                    .arg(reading->MaximumValue)
                    .arg(index(ComboBox1), index(ComboBox2), index(ComboBox3));
        break;
    case 1:
    case 2:
        value = QStringLiteral("%1 %2 %3")
                    .arg(reading->MaximumValue)
                    .arg(index(ComboBox1), index(ComboBox2));
        break;
    case 4:
        reading->ValueColor = quint16(ComboBox1->currentIndex());
        value = index(ComboBox1);
        break;
    }
    // The key the reading reads its settings from when it opens.
    host.settings().setValue(QString::fromLatin1(readingKindInfo(reading->kind).settingsKey),
                             value);
    accept();
}

void TReadingSetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The queued call lets the show event finish first; the dialog is then rejected from the event
    // loop instead of being hidden while it is still being shown.
    if (!FormShow())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TReadingSetup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        host.showHelp(HelpContext);
        return;
    }
    // Other keys must reach QDialog, which handles Enter and Escape.
    QDialog::keyPressEvent(event);
}

bool TReadingSetup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::FocusOut) {
        // The focus leaves for good by Tab, a click elsewhere or OK; the box's own context
        // menu and another window (the help) only borrow it while the typing goes on.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            Edit1Exit();
    }
    // The filter only watches: the event still goes on to the box, which has its own work to do on
    // losing the focus.
    return QDialog::eventFilter(watched, event);
}
