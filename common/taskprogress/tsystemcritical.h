#pragma once
// TSystemCritical: keeps the system from sleeping while a job runs (through
// the seam's keep-awake switch: a logind inhibitor lock held while set).
// One global instance, SystemCritical, off from program start; the main
// windows set it on at a job's start when the Sleep setting is on and off at
// its end; the program's end forces it off. User-interface thread.
class TSystemCritical
{
public:
    TSystemCritical() = default;
    virtual ~TSystemCritical();
    TSystemCritical(const TSystemCritical &) = delete;
    TSystemCritical &operator=(const TSystemCritical &) = delete;

    bool IsCritical() const { return FIsCritical; }
    // Calls UpdateState only when the value changes.
    void setIsCritical(bool value);

protected:
    virtual void UpdateState(bool critical);

private:
    bool FIsCritical = false;
};

extern TSystemCritical SystemCritical;
