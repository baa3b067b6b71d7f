#pragma once

class QMdiSubWindow;
class QWidget;

// What a child window (the question window, the training window) needs from the window that
// holds it, and nothing more: child windows know this interface, never the main window.
class ChildWindowHost
{
public:
    enum class Child
    {
        Questions,
        Training
    };

    virtual ~ChildWindowHost() = default;

    // A child window's load step hides the background picture; its unload step shows it again
    // only when the other child window is still loaded.
    virtual void hideBackgroundPicture() = 0;
    virtual void showBackgroundPictureUnless(bool otherChildLoaded) = 0;

    // Child windows report their load (open) and unload (closed) steps.
    virtual void reportChildOpen(Child child, bool open) = 0;
    virtual bool isChildOpen(Child child) const = 0;

    // Puts a child window into the client area at its design size and returns its frame, which
    // deletes the child when it closes.
    virtual QMdiSubWindow *addChildWindow(QWidget *child) = 0;
    // Makes the frame the active child window.
    virtual void activateChildWindow(QMdiSubWindow *frame) = 0;

    // Opens the training window on one page of a lesson or sign catalogue (topic 1 to 13 as in
    // tblAmoozesh, the page by its number), as the training commands do.
    virtual void openTrainingPage(int topic, int page) = 0;
};
