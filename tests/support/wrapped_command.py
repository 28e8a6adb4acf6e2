"""The start of every wrapper that runs a test command among servers of its
own (tests/reach/reach_servers.py, tests/clients/client_daemons.py):

    WRAPPER WORK_DIR -- COMMAND [ARGS...]
"""
import os
import subprocess
import sys

PROXY_VARIABLES = ("http_proxy", "https_proxy", "all_proxy")


def environment_without_proxies():
    """This process's environment less any proxy variable: what the wrapper
    starts reaches 127.0.0.1 directly."""
    return {k: v for k, v in os.environ.items() if k.lower() not in PROXY_VARIABLES}


def wrapped_command(usage):
    """WORK_DIR (made), COMMAND and the command's environment. A command that
    only lists its tests (--gtest_list_tests) is run at once, with nothing
    started, and the wrapper ends with its status."""
    if len(sys.argv) < 4 or sys.argv[2] != "--":
        raise SystemExit(usage)
    work, command = sys.argv[1], sys.argv[3:]
    env = environment_without_proxies()
    if "--gtest_list_tests" in command:
        sys.exit(subprocess.call(command, env=env))
    os.makedirs(work, exist_ok=True)
    return work, command, env
