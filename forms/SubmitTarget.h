#pragma once
// A window inside a form that a title-bar Save can submit: the form asks every such descendant
// whether it holds the input (is active) and submits those that do.

class SubmitTarget
{
public:
    virtual ~SubmitTarget() = default;

    // True while the window holds the input focus for a submit.
    virtual bool submitActive() const = 0;
    virtual void doSubmit() = 0;
};
