#pragma once

#include <QLabel>

class QTextLayout;

// A notice's message. Lines break between words, and a word wider than the label (a path has no spaces) breaks
// where it must, so every character shows; heightForWidth is the height those lines take. Rich text and
// pictures are left to QLabel.
class NoticeLabel : public QLabel
{
    Q_OBJECT

public:
    explicit NoticeLabel(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool laysOutItself() const;
    // Breaks the text into lines of width; the height they take.
    qreal layOut(QTextLayout& layout, qreal width) const;
};
