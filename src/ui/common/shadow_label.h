#pragma once

#include <QColor>
#include <QWidget>

// A heading or caption drawn as a label pair: a grey copy of the text a little
// down and to the right of the coloured text, which gives it a shadow.
class ShadowLabel : public QWidget {
    Q_OBJECT
public:
    explicit ShadowLabel(const QString& text, QColor color, QWidget* parent = nullptr,
                         int offset = 1);

    QString text() const { return text_; }
    void setText(const QString& text);
    QColor color() const { return color_; }
    // Wraps the text at the widget's width (set the geometry), top-aligned.
    void setWordWrap(bool wrap);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor color_;
    int offset_;
    bool wordWrap_ = false;
};
