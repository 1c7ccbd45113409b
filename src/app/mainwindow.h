#pragma once
#include <QMainWindow>

// The configurator's one window.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // False when the window could not start (the catalogue failed its check);
    // the user has been told and the program ends.
    bool startedUp() const { return started; }

public slots:
    void setFsItemVisible(bool visible);

signals:
    void closeDebugLog();
    void deleteDebugLog();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool started = true;
};
