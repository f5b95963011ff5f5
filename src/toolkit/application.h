#pragma once
// The application object: creates windows into their global references and
// runs the message loop. The main and registration windows live until the
// program ends; a window that is closed for good is freed once the modal runs
// around it have unwound.

#include "toolkit/form.h"

namespace tk {

class Application {
public:
    // Fonts and the window icon; call once the QApplication exists.
    static void initialise();

    // Creates a window, sets its global reference, then runs its creation
    // handler: so the handler and every later one can reach it by the reference.
    template <class T>
    static T* createForm(FormRef<T>& reference)
    {
        auto* form = new T();
        reference = form;
        adopt(form);
        form->create();
        return form;
    }
    // The same for a window held by a plain pointer (tests' own windows).
    template <class T>
    static T* createForm(T*& reference)
    {
        auto* form = new T();
        reference = form;
        adopt(form);
        form->create();
        return form;
    }

    // Shows the main window and dispatches events until it is closed; then
    // destroys every window.
    static int run(Form* mainForm);

    // The main window, which owns every other window and box (they are
    // transient for it): a window manager then never minimises or hides one
    // of them apart from it. run() sets it; tests set it themselves.
    static Form* mainForm();
    static void setMainForm(Form* form);

    // Destroys every window made by createForm (tests call it between cases).
    static void destroyForms();

    // Keeps a window made elsewhere until the program ends, or until released.
    static void adopt(Form* form);

    // A window whose modal run has ended and that is never shown again: it is
    // freed when control is back in the event loop that was running when it
    // was released, that is once every handler and modal run around it has
    // returned. Its global reference then becomes null, and the pictures Qt
    // cached to paint it are dropped.
    static void release(Form* form);
};

}  // namespace tk
