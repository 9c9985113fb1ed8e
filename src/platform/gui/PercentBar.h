#pragma once
// The percentage bar of the installer and the uninstaller: filled from the left in the active
// caption colour up to the percentage, the text "N %" centred, drawn in inverted colours where
// the filling passes under it.

#include <QFrame>

class PercentBar : public QFrame {
    Q_OBJECT
public:
    // barSize is the painted area; the frame lies around it.
    explicit PercentBar(QSize barSize, QWidget* parent = nullptr);

    int percent() const { return value; }
    // Clamped to 0..100; repaints when the value changes.
    void setPercent(int percent);

    // How far the filling reaches on a bar of that width (rounded half to even).
    static int filledWidth(int percent, int width);
    // The bar as it is painted, without the frame.
    QImage barImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int value = 0;
};
