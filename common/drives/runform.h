#pragma once
// Shows a shared dialog the way every caller does: create it with the main
// window as owner, keep it in its form variable for the modal run, let the
// caller set its members, run it, then clear the variable and free the
// dialog, also when the run throws. User-interface thread.
#include <memory>

#include "platform/uiseam.h"

template <typename Form, typename Setup>
int RunForm(Form *&variable, QWidget *owner, Setup &&setup)
{
    std::unique_ptr<Form> form(new Form(owner));
    variable = form.get();
    struct Reset
    {
        Form *&v;
        ~Reset() { v = nullptr; }
    } reset{variable};
    setup(*form);
    return Seam::execDialog(form.get());
}

template <typename Form>
int RunForm(Form *&variable, QWidget *owner)
{
    return RunForm(variable, owner, [](Form &) {});
}
