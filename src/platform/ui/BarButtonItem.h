#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace ui {

// A button of the navigation bar. The bar draws it; the item only describes it.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    enum class Style { Plain, Done };

    BarButtonItem(const QString& title, Style style, std::function<void()> clicked, QObject* parent = nullptr);
    BarButtonItem(const QImage& image, Style style, std::function<void()> clicked, QObject* parent = nullptr);
    // A space in a toolbar that takes its share of the width the other items leave.
    static BarButtonItem* FlexibleSpace(QObject* parent = nullptr);
    bool IsFlexibleSpace() const { return flexibleSpace_; }

    QString Title() const { return title_; }
    void SetTitle(const QString& title);
    QImage Image() const { return image_; }
    Style ItemStyle() const { return style_; }
    QColor TintColor() const { return tint_; }
    void SetTintColor(const QColor& color);
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // What a tap on the item does; the bar calls it.
    void Click();

Q_SIGNALS:
    void Changed();

private:
    QString title_;
    QImage image_;
    Style style_;
    QColor tint_;
    bool enabled_ = true;
    bool flexibleSpace_ = false;
    std::function<void()> clicked_;
};

// What a screen shows in the navigation bar while it is on top.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString Title() const { return title_; }
    void SetTitle(const QString& title);
    BarButtonItem* LeftBarButtonItem() const { return left_; }
    void SetLeftBarButtonItem(BarButtonItem* item);
    BarButtonItem* RightBarButtonItem() const { return right_; }
    void SetRightBarButtonItem(BarButtonItem* item);
    // The item that stands for this screen as the back button of the screen pushed above it.
    BarButtonItem* BackBarButtonItem() const { return back_; }
    void SetBackBarButtonItem(BarButtonItem* item);
    bool HidesBackButton() const { return hidesBackButton_; }
    void SetHidesBackButton(bool hides, bool animated = false);

Q_SIGNALS:
    void Changed();

private:
    void Adopt(BarButtonItem* item);

    QString title_;
    // Items may belong to someone else (the screen, say): one deleted there is simply gone here.
    QPointer<BarButtonItem> left_;
    QPointer<BarButtonItem> right_;
    QPointer<BarButtonItem> back_;
    bool hidesBackButton_ = false;
};

}  // namespace ui
