# SPDX-License-Identifier: MIT
"""What the simulated xcrun and open have in common: the invocation log, and the answers that a
test scripts for each command through VELKARO_SIMULATED_<COMMAND>_* variables.

Both tools are run as separate processes, often several at once, so everything here is written for
that: the log line goes out in one write, and nothing is cached between runs.
"""

import json
import os
import random
import re
import sys
import time
from dataclasses import dataclass, field
from typing import Callable, Optional

# Exit status for a broken test setup (sysexits' EX_SOFTWARE), kept apart from every status the
# real tools use so that a misspelt variable is never mistaken for a scripted failure.
SETUP_ERROR = 70

_SECONDS = r"(?:\d+(?:\.\d*)?|\.\d+)"
_DELAY = re.compile(rf"^\s*({_SECONDS})\s*(?:-\s*({_SECONDS})\s*)?$")


class SetupError(Exception):
    """A variable or file that a test gave cannot be used."""


@dataclass
class Answer:
    """What a command prints and returns when nothing is scripted."""

    exit_code: int = 0
    stdout: bytes = b""
    stderr: str = ""


@dataclass
class Script:
    """The scripted parts of one command's answer; None where the test scripted nothing."""

    command: str
    delay: Optional[tuple[float, float]] = None
    exit_code: Optional[int] = None
    stderr: Optional[str] = None
    stdout_file: Optional[str] = None
    stderr_file: Optional[str] = None
    hold_until: Optional[str] = None
    _variables: dict = field(default_factory=dict, repr=False)

    @classmethod
    def from_environment(cls, command: str) -> "Script":
        def variable(suffix: str) -> tuple[str, Optional[str]]:
            name = f"VELKARO_SIMULATED_{command}_{suffix}"
            return name, os.environ.get(name)

        script = cls(command)
        name, text = variable("DELAY")
        if text:
            match = _DELAY.match(text)
            if not match:
                raise SetupError(f"{name}={text!r}: expected seconds such as 0.5 or a range such as 0.1-0.4")
            low = float(match.group(1))
            high = float(match.group(2)) if match.group(2) else low
            if high < low:
                raise SetupError(f"{name}={text!r}: the range ends before it starts")
            script.delay = (low, high)
        name, text = variable("EXIT_CODE")
        if text:
            if not text.strip().isdigit() or int(text) > 255:
                raise SetupError(f"{name}={text!r}: expected an exit code from 0 to 255")
            script.exit_code = int(text)
        # An empty STDERR is a scripted answer too: it silences the command's own error text.
        _, script.stderr = variable("STDERR")
        _, text = variable("STDOUT_FILE")
        script.stdout_file = text or None
        _, text = variable("STDERR_FILE")
        script.stderr_file = text or None
        _, text = variable("HOLD_UNTIL")
        script.hold_until = text or None
        return script

    def hold(self) -> None:
        """Waits until the test creates the hold file. The process id goes first, one line appended
        to `<file>.held`, so that the test can tell when the app has seen this process end."""
        if not self.hold_until:
            return
        record = self.hold_until + ".held"
        try:
            descriptor = os.open(record, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
            try:
                os.write(descriptor, f"{os.getpid()}\n".encode())
            finally:
                os.close(descriptor)
        except OSError as error:
            raise SetupError(f"VELKARO_SIMULATED_{self.command}_HOLD_UNTIL: {error}") from error
        while not os.path.exists(self.hold_until):
            time.sleep(0.01)

    def wait(self) -> None:
        if self.delay:
            time.sleep(random.uniform(*self.delay))

    def stdout_bytes(self) -> Optional[bytes]:
        return self._file_bytes(self.stdout_file, "STDOUT_FILE")

    def stderr_bytes(self) -> Optional[bytes]:
        return self._file_bytes(self.stderr_file, "STDERR_FILE")

    def _file_bytes(self, path: Optional[str], suffix: str) -> Optional[bytes]:
        if path is None:
            return None
        try:
            with open(path, "rb") as file:
                return file.read()
        except OSError as error:
            raise SetupError(f"VELKARO_SIMULATED_{self.command}_{suffix}: {error}") from error


def log_invocation(tool: str) -> None:
    """Appends this process's argument vector to VELKARO_SIMULATED_LOG as one JSON line.

    One write on an O_APPEND descriptor, so lines of tools running side by side never interleave.
    Compact separators, because tests compare whole lines with ones written out by hand.
    """
    path = os.environ.get("VELKARO_SIMULATED_LOG")
    if not path:
        return
    line = json.dumps([tool, *sys.argv[1:]], ensure_ascii=False, separators=(",", ":")) + "\n"
    try:
        descriptor = os.open(path, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
        try:
            os.write(descriptor, line.encode("utf-8", "surrogateescape"))
        finally:
            os.close(descriptor)
    except OSError as error:
        raise SetupError(f"VELKARO_SIMULATED_LOG: {error}") from error


def answer(command: str, perform: Callable[[], Answer]) -> int:
    """Holds, waits, runs `perform` unless a non-zero exit code is scripted, prints, returns the status.

    A scripted failure never reaches `perform`, so it leaves the device set as it was: the test
    is asking for a tool that failed, not for one that did the work and then complained.
    """
    script = Script.from_environment(command)
    # Read before the command runs, so that a missing file is a setup error with no state changed.
    scripted_stdout = script.stdout_bytes()
    scripted_stderr = script.stderr_bytes()
    script.hold()
    script.wait()
    if script.exit_code:
        result = Answer(exit_code=script.exit_code)
    else:
        result = perform()
        if script.exit_code is not None:
            result.exit_code = script.exit_code
    stdout = result.stdout if scripted_stdout is None else scripted_stdout
    stderr = result.stderr if script.stderr is None else script.stderr
    _write(sys.stdout.buffer, stdout)
    _write(sys.stderr.buffer,
           stderr.encode("utf-8", "surrogateescape") if scripted_stderr is None else scripted_stderr)
    return result.exit_code


def main(tool: str, run: Callable[[list[str]], int]) -> None:
    """Runs a tool's `run(arguments)` with the log written first and setup errors made loud."""
    try:
        log_invocation(tool)
        status = run(sys.argv[1:])
    except SetupError as error:
        _write(sys.stderr.buffer, f"{tool} (simulated): {error}\n".encode("utf-8", "surrogateescape"))
        status = SETUP_ERROR
    sys.exit(status)


def _write(stream, data: bytes) -> None:
    if not data:
        return
    try:
        stream.write(data)
        stream.flush()
    except BrokenPipeError:
        # The reader went away; like the real tools, end without a traceback.
        os.dup2(os.open(os.devnull, os.O_WRONLY), stream.fileno())
