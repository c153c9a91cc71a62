// Root reads and writes past file modes, so a file of mode 000 or a folder
// that accepts no changes only stops a test run as root once the thread has
// put down the rights that let it pass them. Held for a scope; a run as an
// ordinary user needs nothing.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testenv {

class WithoutRootFileRights
{
public:
    WithoutRootFileRights()
    {
        if (::geteuid() != 0 || ::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        m_active = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutRootFileRights()
    {
        if (m_active)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutRootFileRights(const WithoutRootFileRights &) = delete;
    WithoutRootFileRights &operator=(const WithoutRootFileRights &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

} // namespace testenv
