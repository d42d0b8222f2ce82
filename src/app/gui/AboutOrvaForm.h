// The About window "About Orva": the credits rise slowly over a picture and
// come to rest; OK (or Esc) hides the window, which shows itself as it was
// left the next time. The scroll runs on a timer, so every window stays
// usable while it runs, and it goes on to its end even while hidden.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

class QPushButton;

namespace orva {

// The picture box the credits are written on: user scale x 0..100 (left to
// right), y 0..300 (bottom to top).
class CreditsPicture : public QWidget {
public:
    explicit CreditsPicture(QWidget* parent = nullptr);
    // Clears the picture (the background stays) and writes text with its
    // first line's top at user y.
    void WriteAt(const QString& text, int y);
    int TextTop() const { return y_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    int y_ = -1;  // nothing written yet
};

class AboutOrvaform : public QDialog {
    Q_OBJECT
public:
    explicit AboutOrvaform(QWidget* parent = nullptr);

    // The menu command: the first time the load (credits, show, scroll),
    // afterwards the window as it was left.
    void ShowAbout();
    // The credits: an empty line, "Orva version" centred, the credits.
    static QString CreditsText();

    CreditsPicture* Picture1() const { return picture1_; }
    QPushButton* Command1() const { return command1_; }
    bool Scrolling() const { return scroll_.isActive(); }

    // The scroll: the text's top rises from y = 251 to 630, one unit every
    // 0.05 s.
    static constexpr int kFirstTop = 251, kLastTop = 630, kStepMs = 50;

public slots:
    void reject() override { hide(); }

private:
    void Form_Load();
    void scrollStep();

    CreditsPicture* picture1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QTimer scroll_;
    QString credits_;
    int top_ = kFirstTop;
    bool loaded_ = false;
};

}  // namespace orva
